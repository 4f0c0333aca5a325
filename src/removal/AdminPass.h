#pragma once

#include "removal/AdminScript.h"
#include "removal/HistoryEntry.h"
#include "util/Shell.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// Reads what the administrator script did. The script itself is built by
// AdminScript and run once through Shell::runAdmin.
namespace AdminPass {

struct Result
{
    QSet<QUrl> removed;
    qint64 freed = 0;
    QList<QUrl> failed;
    QList<HistoryEntry> entries;
    std::optional<QString> message;
};

extern const QString kCancelledMessage;
// An item whose name leaves no room in the Trash for its info file's (NAME.trashinfo).
extern const QString kNameTooLongMessage;

// The indices of every output line "OK:<decimal>" (okIndices) or "MOVED:<decimal>"
// (movedIndices); lines may end in any line break.
QSet<int> okIndices(const QString& output);
QSet<int> movedIndices(const QString& output);

// The outcome of a run (nothing when the script had nothing to run); releases the
// Trash names of items that did not move. A script that failed part-way still
// removed the items it reported; only a dismissed prompt removed nothing.
Result read(const AdminScript& script, const std::optional<Shell::AdminResult>& run, const QString& module);

} // namespace AdminPass
