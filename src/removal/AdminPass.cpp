#include "removal/AdminPass.h"

#include <QRegularExpression>

namespace AdminPass {

const QString kCancelledMessage =
    QStringLiteral("Cancelled — the admin password is needed to remove system-owned items.");

namespace {

QString failedMessage(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" item(s) could not be removed even with admin rights.");
}

} // namespace

QSet<int> okIndices(const QString& output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    static const QRegularExpression okLine(QStringLiteral("^OK:([+-]?[0-9]+)$"));
    QSet<int> indices;
    for (const QString& line : output.split(lineBreaks)) {
        const QRegularExpressionMatch match = okLine.match(line);
        bool parsed = false;
        const int index = match.hasMatch() ? match.captured(1).toInt(&parsed) : 0;
        if (parsed)
            indices.insert(index);
    }
    return indices;
}

Result read(const AdminScript& script, const std::optional<Shell::AdminResult>& run, const QString& module)
{
    Result result;
    if (run && !run->ok) {
        for (const AdminScript::ItemLine& line : script.itemLines)
            result.failed.append(line.item.url);
        script.releaseUnmoved({});
        result.message = run->cancelled ? kCancelledMessage : run->message;
        return result;
    }

    const QSet<int> ok = run ? okIndices(run->message) : QSet<int>();
    QSet<int> moved;
    for (int index = 0; index < script.itemLines.size(); ++index) {
        const AdminScript::ItemLine& line = script.itemLines[index];
        if (line.inScript && ok.contains(index)) {
            moved.insert(index);
            result.removed.insert(line.item.url);
            result.freed += line.item.size;
            result.entries.append(HistoryEntry::ofRemoval(line.item, module, line.destination.trashedPath));
        } else {
            result.failed.append(line.item.url);
        }
    }
    script.releaseUnmoved(moved);
    if (!result.failed.isEmpty())
        result.message = failedMessage(result.failed.size());
    return result;
}

} // namespace AdminPass
