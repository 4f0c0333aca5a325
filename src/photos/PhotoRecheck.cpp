#include "photos/PhotoRecheck.h"

#include "platform/files/FileStatus.h"

namespace PhotoRecheck {

bool unchanged(const PhotoItem& photo)
{
    // Links are not followed: a link put in the photo's place is not the photo.
    const std::optional<FileStatus> st = FileStatus::of(photo.url.toLocalFile());
    if (!st || !st->isRegular())
        return false;
    return st->size == photo.size && st->modifiedNs == photo.stamp.modifiedNs;
}

bool stillSafe(const PhotoItem& photo, const PhotoItem& keeper)
{
    return unchanged(photo) && unchanged(keeper);
}

} // namespace PhotoRecheck
