#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QUrl>
#include <QUuid>

#include <optional>

// Which file-system object a copy is, and how it looked when it was scanned: the
// removal checks it again just before acting, and hard links of one inode free
// nothing while another link stays.
struct DupStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0; // content modification time, nanoseconds since 1970

    bool sameInode(const DupStamp& other) const { return device == other.device && inode == other.inode; }
    friend bool operator==(const DupStamp&, const DupStamp&) = default;
};

// One copy in a set of identical files.
struct DupFile
{
    QUuid id;                          // new for each listing
    QUrl url;                          // as the walk reached it
    std::optional<QDateTime> modified; // content modification date, when the file system gave one
    bool selected = false;             // ticked for removal
    DupStamp stamp;

    friend bool operator==(const DupFile&, const DupFile&) = default;
};

Q_DECLARE_METATYPE(DupFile)
