#pragma once

#include "platform/files/WholeFile.h"
#include "removal/HistoryEntry.h"

#include <QList>
#include <QString>

#include <optional>

// history.json: one JSON array of entries, newest first.
namespace HistoryFile {

// history.json in Brimstack's data folder (made by the first save).
QString defaultPath();

struct Loaded
{
    QList<HistoryEntry> entries;
    bool unreadable = false; // the file exists but cannot be read or decoded whole
    QString reason;          // why, in one line naming the file
};

Loaded load(const QString& path);

// Replaces the file whole (WholeFile), making its folder when missing; on failure the
// old file stays as it was and the result says why.
WholeFile::Saved save(const QString& path, const QList<HistoryEntry>& entries);

// Renames an unreadable file to "<path>.corrupt-<time>" so that the next save does
// not destroy it: the path it now has; nothing when it could not be moved (it is
// then left in place).
std::optional<QString> moveAside(const QString& path);

} // namespace HistoryFile
