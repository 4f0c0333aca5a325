#pragma once

#include "removal/HistoryEntry.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

// What one row of the History & Undo screen shows for a history entry.
struct HistoryRow
{
    // The state column: the first that holds, in this order.
    enum class State {
        Restored,     // put back already
        Restore,      // still in the Trash and its former place free: offer Restore
        PlaceTaken,   // still in the Trash, but something else stands at its former place
        DriveNotConnected, // in the Trash of a drive that is not mounted now
        TrashEmptied, // went to the Trash and is no longer there
        Deleted,      // deleted for good
    };

    HistoryEntry entry;
    QString name;     // last component of the original path
    QString folder;   // the folder that held it, "~" for home
    QUrl iconUrl;     // the item in the Trash while it is there, else its own place
    QString dateText;
    QString sizeText;
    State state = State::Deleted;
    QString stateHint; // what the state pill's tooltip and description say; empty for most

    // Asks the file system (through canRestore) each time it is built.
    static HistoryRow of(const HistoryEntry& entry, const QDateTime& now = QDateTime::currentDateTime());

    static State stateOf(const HistoryEntry& entry);
    // The pill's text for every state but Restore, which shows a button.
    static QString stateText(State state);
};
