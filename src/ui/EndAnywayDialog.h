#pragma once

#include <QString>

#include <functional>

class ConfirmDialog;
class QWidget;

// The question before ending a process that has no window Brimstack can ask to
// close (a service, a Wayland application, one closed to the tray): it names the
// process and says what ending it may cost. Cancel is the default.
namespace EndAnywayDialog {

// Opens it over `parent`, for the process or application `name`; `onConfirm` runs
// only when the user chooses to end it.
ConfirmDialog* ask(QWidget* parent, const QString& name, std::function<void()> onConfirm);

} // namespace EndAnywayDialog
