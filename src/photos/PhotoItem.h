#pragma once

#include <QDateTime>
#include <QUrl>

// Which directory entry a photo is, and how its file looked when it was analysed:
// the same entry reached by two paths is one photo, and a removal checks the file
// again just before it acts.
struct PhotoStamp
{
    quint64 device = 0;
    quint64 inode = 0; // 0: not known
    quint64 parentDevice = 0;
    quint64 parentInode = 0;
    qint64 modifiedNs = 0; // content modification time, nanoseconds since 1970

    friend bool operator==(const PhotoStamp&, const PhotoStamp&) = default;
};

// One picture file that was analysed.
struct PhotoItem
{
    QUrl url;
    qint64 size = 0; // logical length in bytes
    int width = 0;   // pixels as displayed (orientation applied)
    int height = 0;
    QDateTime date;  // when it was taken, else the best file date
    PhotoStamp stamp;

    qint64 area() const { return qint64(width) * qint64(height); }

    friend bool operator==(const PhotoItem&, const PhotoItem&) = default;
};
