#pragma once

#include <functional>

class QObject;
class QWidget;

// Work the first frame does not need (the tray, the free-space history's file)
// waits until the window has drawn that frame, and runs from the event loop just
// after it. Should no frame come (the window is closed first, or kept off screen),
// it runs after a second. It runs once, and never once `owner` is gone.
namespace FirstFrame {

void then(QWidget* window, QObject* owner, std::function<void()> step);

} // namespace FirstFrame
