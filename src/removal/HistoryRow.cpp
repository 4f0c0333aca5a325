#include "removal/HistoryRow.h"

#include "util/Text.h"

#include <QFileInfo>

HistoryRow HistoryRow::of(const HistoryEntry& entry, const QDateTime& now)
{
    const QFileInfo original(entry.originalPath);
    HistoryRow row;
    row.entry = entry;
    row.name = original.fileName();
    row.folder = prettyPath(original.path());
    // Where the item is now: back in its place once restored, else in the Trash.
    const bool inTrash = entry.trashedPath && !entry.restored;
    row.iconUrl = QUrl::fromLocalFile(inTrash ? *entry.trashedPath : entry.originalPath);
    row.dateText = relativeDate(entry.date, now);
    row.sizeText = formatBytes(entry.size);
    row.state = stateOf(entry);
    if (row.state == State::PlaceTaken)
        row.stateHint = QStringLiteral("Something now stands at %1. Move it away to restore.")
                            .arg(prettyPath(entry.originalPath));
    return row;
}

HistoryRow::State HistoryRow::stateOf(const HistoryEntry& entry)
{
    if (entry.restored)
        return State::Restored;
    if (entry.canRestore())
        return State::Restore;
    if (!entry.restored && entry.trashedItemMatches())
        return State::PlaceTaken;
    if (entry.trashedPath)
        return State::TrashEmptied;
    return State::Deleted;
}

QString HistoryRow::stateText(State state)
{
    switch (state) {
    case State::Restored:
        return QStringLiteral("Restored");
    case State::Restore:
        return QStringLiteral("Restore");
    case State::PlaceTaken:
        return QStringLiteral("Place taken");
    case State::TrashEmptied:
        return QStringLiteral("Trash emptied");
    case State::Deleted:
        break;
    }
    return QStringLiteral("Deleted");
}
