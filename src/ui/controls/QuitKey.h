#pragma once

class QAction;
class QWidget;

// Ctrl+Q, the quit key of every Linux desktop (and the platform's own Quit
// key where it differs), in a window of the application.
namespace QuitKey {

// An action of `window` that its Quit keys trigger while it is the active
// window (a popup panel too); the caller connects what quitting means.
QAction* add(QWidget* window);

} // namespace QuitKey
