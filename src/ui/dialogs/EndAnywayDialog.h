#pragma once

#include "platform/processes/ProcessSignal.h"

#include <QString>

#include <functional>

class ConfirmDialog;
class QWidget;

// The question before ending a process that Brimstack could not ask to close: it
// names the process, says why it could not be asked, and what ending it may cost.
// Cancel is the default.
namespace EndAnywayDialog {

// Opens it over `parent`, for the process or application `name`. `why`: noWindow
// for one that has no window Brimstack can ask (a service, a Wayland application,
// one closed to the tray), unknown for one whose display could not be reached.
// `onConfirm` runs only when the user chooses to end it.
ConfirmDialog* ask(QWidget* parent, const QString& name, ProcessSignal::QuitRequest why,
                   std::function<void()> onConfirm);

} // namespace EndAnywayDialog
