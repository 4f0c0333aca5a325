#pragma once

#include <QString>

#include <optional>

// One regular file the walk kept for comparison, with what its directory entry
// and its inode said at the time.
struct DupEntry
{
    QString path;
    qint64 size = 0;                  // logical length
    std::optional<qint64> modifiedNs; // content modification time; nothing when the file system gave none
    quint64 device = 0;
    quint64 inode = 0;
    quint64 folderDevice = 0; // the folder whose entry names the file
    quint64 folderInode = 0;
};
