/*
 * Builds the confirmation for ending a process that has no window to close: a title quoting its
 * name, a warning that unsaved work is lost, and an End Anyway action, all passed to
 * ConfirmDialog::ask.
 */
#include "ui/EndAnywayDialog.h"

#include "ui/ConfirmDialog.h"

namespace EndAnywayDialog {

ConfirmDialog* ask(QWidget* parent, const QString& name, std::function<void()> onConfirm)
{
    return ConfirmDialog::ask(parent,
                              QStringLiteral("“") + name + QStringLiteral("” has no window Brimstack can ask to close."),
                              QStringLiteral("End it anyway? Anything it has not saved is lost."),
                              QStringLiteral("End Anyway"), std::move(onConfirm));
}

} // namespace EndAnywayDialog
