/*
 * Turns a history entry into what one History row shows. stateOf tests the states in the enum's
 * order and returns the first that holds. It asks the file system through canRestore,
 * trashedItemMatches and the mount check. of then fills in the texts, and adds a hint only for a
 * drive that is not connected or a place that is taken.
 */
#include "removal/HistoryRow.h"

#include "platform/files/FS.h"
#include "platform/files/Mounts.h"
#include "platform/files/Trash.h"
#include "util/Text.h"

#include <QFileInfo>

namespace {

// A drive's Trash whose drive is not mounted: the item may well be there still.
bool isOnUnmountedDrive(const QString& trashedPath)
{
    const QString topdir = Trash::driveTopdirOf(trashedPath);
    // A path in no drive's Trash gives an empty top folder and never counts. Otherwise, the item
    // must be absent and its drive's top folder must not be a mount point.
    return !topdir.isEmpty() && !FS::exists(trashedPath) && !Mounts::isMountPoint(topdir);
}

} // namespace

HistoryRow HistoryRow::of(const HistoryEntry& entry, const QDateTime& now)
{
    const QFileInfo original(entry.originalPath);
    HistoryRow row;
    row.entry = entry;
    row.name = original.fileName();
    row.folder = prettyPath(original.path());
    // Where the item is now: back in its place once restored, else in the Trash.
    const bool inTrash = entry.trashedPath && !entry.restored;
    // Example: an entry that was restored or deleted for good shows its original path; one still
    // in the Trash shows its Trash path.
    row.iconUrl = QUrl::fromLocalFile(inTrash ? *entry.trashedPath : entry.originalPath);
    row.dateText = relativeDate(entry.date, now);
    row.sizeText = formatBytes(entry.size);
    row.state = stateOf(entry);
    if (row.state == State::DriveNotConnected)
        row.stateHint = QStringLiteral("It lies in the Trash of the drive mounted at %1. Connect the drive to restore it.")
                            .arg(prettyPath(Trash::driveTopdirOf(*entry.trashedPath)));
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
    // Reached when canRestore failed although the trashed item still matches, so the original path
    // is what stands in the way.
    if (!entry.restored && entry.trashedItemMatches())
        return State::PlaceTaken;
    // Tested before TrashEmptied: an item on an unmounted drive looks gone, but may still be
    // there.
    if (!entry.restored && entry.trashedPath && isOnUnmountedDrive(*entry.trashedPath))
        return State::DriveNotConnected;
    // In the Trash once, not restored, not found there, and not on an unmounted drive.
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
    case State::DriveNotConnected:
        return QStringLiteral("Drive not connected");
    case State::TrashEmptied:
        return QStringLiteral("Trash emptied");
    case State::Deleted:
        break;
    }
    return QStringLiteral("Deleted");
}
