/*
 * Turns the helper's output into a Result. It collects the OK and MOVED marker indices and matches
 * them by position against the script's item lines. Items that are gone are credited with their
 * freed size and a history entry, the rest are listed as failed, and the Trash names of items that
 * did not move are released. A dismissed prompt discards the output, so nothing counts as removed.
 */
#include "removal/AdminPass.h"

#include "removal/InTrash.h"

#include <QRegularExpression>

namespace AdminPass {

const QString kCancelledMessage =
    QStringLiteral("Cancelled — the admin password is needed to remove system-owned items.");
const QString kNameTooLongMessage = QStringLiteral("The name is too long for the Trash.");

namespace {

QSet<int> indicesMarked(const QString& output, const QString& marker)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\n\r\v\f\u0085\u2028\u2029]"));
    static const QRegularExpression markedLine(QStringLiteral("^([A-Z]+):([+-]?[0-9]+)$"));
    QSet<int> indices;
    // Markers must fill a whole line; FAIL and other lines are ignored. "OK:+3" yields 3, and
    // repeated indices collapse into one.
    for (const QString& line : output.split(lineBreaks)) {
        const QRegularExpressionMatch match = markedLine.match(line);
        bool parsed = false;
        const int index = match.hasMatch() && match.captured(1) == marker ? match.captured(2).toInt(&parsed) : 0;
        if (parsed)
            indices.insert(index);
    }
    return indices;
}

// The one-line summary of what went wrong with the items.
std::optional<QString> summary(qsizetype tooLong, qsizetype failed, qsizetype stillSystemOwned)
{
    QStringList parts;
    if (tooLong > 0)
        parts.append(kNameTooLongMessage);
    if (failed > 0)
        parts.append(QString::number(failed) + QStringLiteral(" item(s) could not be removed even with admin rights."));
    if (stillSystemOwned > 0)
        parts.append(QString::number(stillSystemOwned)
                     + QStringLiteral(" item(s) went to the Trash but could not be given back to you."));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u' ');
}

} // namespace

QSet<int> okIndices(const QString& output)
{
    return indicesMarked(output, QStringLiteral("OK"));
}

QSet<int> movedIndices(const QString& output)
{
    return indicesMarked(output, QStringLiteral("MOVED"));
}

Result read(const AdminScript& script, const std::optional<Shell::AdminResult>& run, const QString& module)
{
    Result result;
    const bool cancelled = run && !run->ok && run->cancelled;
    const QString output = run && !cancelled ? run->output : QString();
    const QSet<int> ok = okIndices(output);
    const QSet<int> moved = movedIndices(output);
    QSet<int> gone;
    qsizetype stillSystemOwned = 0;
    qsizetype tooLong = 0;
    // Indices outside the item list never match a line and are ignored.
    for (int index = 0; index < script.itemLines.size(); ++index) {
        const AdminScript::ItemLine& line = script.itemLines[index];
        const bool moves = line.destination.isValid();
        // A moved item whose change of owner failed has left its place all the same.
        if (!line.inScript || !(ok.contains(index) || (moves && moved.contains(index)))) {
            result.failed.append(line.item.url);
            // Items whose names were too long are counted only among failures, so the summary
            // reports the remaining failed.size() - tooLong as plain failures.
            tooLong += line.nameTooLong ? 1 : 0;
            continue;
        }
        gone.insert(index);
        result.removed.insert(line.item.url);
        result.freed += line.freed;
        result.entries.append(HistoryEntry::ofRemoval(line.item, module, line.destination.trashedPath));
        if (!moves)
            InTrash::forgetInfoOf(line.source);
        else if (!ok.contains(index))
            ++stillSystemOwned;
    }
    // Only indices proven gone keep their reservations; releaseUnmoved checks the rest on disk.
    script.releaseUnmoved(gone);
    // Precedence: cancellation first, then the runner's own error message, then the per-item
    // summary.
    if (cancelled)
        result.message = kCancelledMessage;
    else if (run && !run->ok)
        result.message = run->message;
    else
        result.message = summary(tooLong, result.failed.size() - tooLong, stillSystemOwned);
    return result;
}

} // namespace AdminPass
