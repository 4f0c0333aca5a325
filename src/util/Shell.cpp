/*
 * Runs command lines as root through AdminRunner and reduces each outcome to an AdminResult.
 * Status 0 yields the standard output. Any other status yields the first non-blank line of
 * standard error, or a fixed text when there is none, together with whether the prompt was
 * cancelled.
 */
#include "util/Shell.h"

#include "platform/processes/AdminRunner.h"

#include <QRegularExpression>
#include <QStringList>

namespace Shell {

namespace {

const QString kCommandFailed = QStringLiteral("The command failed.");

QString firstLine(const QString& text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")),
                                         Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

} // namespace

AdminResult runAdmin(const QString& command)
{
    return runAdminReading(command, {});
}

AdminResult runAdminReading(const QString& command, const QByteArray& input)
{
    const AdminRunner::Result result = AdminRunner::run(command, input);
    if (result.status == 0)
        return {true, result.stdOut, false, result.stdOut};
    const QString reason = firstLine(result.stdErr);
    return {false, reason.isEmpty() ? kCommandFailed : reason, result.cancelled(), result.stdOut};
}

QString quote(const QString& path)
{
    QString quoted = path;
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's is written
    // 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace Shell
