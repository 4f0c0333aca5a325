/*
 * Builds the end-anyway question on ConfirmDialog. The title is chosen by why the process could
 * not be asked and quotes the name in curly quotes; the message and the action's label stay the
 * same.
 */
#include "ui/dialogs/EndAnywayDialog.h"

#include "ui/dialogs/ConfirmDialog.h"

namespace EndAnywayDialog {

namespace {

QString title(const QString& name, ProcessSignal::QuitRequest why)
{
    const QString quoted = QStringLiteral("“") + name + QStringLiteral("”");
    // Only unknown gets the display wording; every other value, noWindow among them, gets the
    // no-window title.
    if (why == ProcessSignal::QuitRequest::unknown)
        return QStringLiteral("Brimstack couldn't reach the display to ask ") + quoted + QStringLiteral(" to close.");
    return quoted + QStringLiteral(" has no window Brimstack can ask to close.");
}

} // namespace

ConfirmDialog* ask(QWidget* parent, const QString& name, ProcessSignal::QuitRequest why,
                   std::function<void()> onConfirm)
{
    return ConfirmDialog::ask(parent, title(name, why),
                              QStringLiteral("End it anyway? Anything it has not saved is lost."),
                              QStringLiteral("End Anyway"), std::move(onConfirm));
}

} // namespace EndAnywayDialog
