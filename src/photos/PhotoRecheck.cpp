#include "photos/PhotoRecheck.h"

#include <QFile>

#include <sys/stat.h>

namespace PhotoRecheck {

bool unchanged(const PhotoItem& photo)
{
    struct stat st;
    // Links are not followed: a link put in the photo's place is not the photo.
    if (::lstat(QFile::encodeName(photo.url.toLocalFile()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const qint64 modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return qint64(st.st_size) == photo.size && modifiedNs == photo.stamp.modifiedNs;
}

bool stillSafe(const PhotoItem& photo, const PhotoItem& keeper)
{
    return unchanged(photo) && unchanged(keeper);
}

} // namespace PhotoRecheck
