/*
 * Turns a removal outcome into the words a module shows: problems() joins the failure count with
 * the outcome's own message, and nothingRemoved() builds on it.
 */
#include "removal/RemovalReport.h"

#include "removal/HeldPlan.h"

#include <QRegularExpression>

namespace RemovalReport {

QString problems(const RemovalOutcome& outcome)
{
    const QString reason = outcome.errorMessage.value_or(QString());
    const QString count = QStringLiteral("%1 item(s) could not be removed").arg(outcome.failed.size());
    // The administrator pass counts its own failures: said once when they are all.
    const QRegularExpression sameCount(QStringLiteral("(^|\\D)") + QRegularExpression::escape(count));
    // The non-digit guard stops a count of 3 from matching a message that already says 13 item(s).
    if (outcome.failed.isEmpty() || reason.contains(sameCount))
        return reason;
    return reason.isEmpty() ? count + u'.' : count + QStringLiteral(". ") + reason;
}

QString nothingRemoved(const RemovalOutcome& outcome)
{
    if (outcome.failed.isEmpty() && !outcome.skipped.isEmpty())
        return HeldPlan::message();
    const QString reported = problems(outcome);
    return reported.isEmpty() ? QStringLiteral("Nothing was removed.") : reported;
}

} // namespace RemovalReport
