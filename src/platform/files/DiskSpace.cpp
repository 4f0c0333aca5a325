/*
 * Turns one statvfs answer for a path into the volume's total bytes and the bytes a user may fill,
 * scaling block counts by the fragment size; an empty path or a failed call gives nothing.
 */
#include "platform/files/DiskSpace.h"

#include <QFile>

#include <sys/statvfs.h>

#include <limits>

namespace {

// blocks × fragment size, saturating instead of wrapping on a nonsensical answer.
qint64 bytes(fsblkcnt_t blocks, unsigned long fragmentSize)
{
    const auto max = quint64(std::numeric_limits<qint64>::max());
    // A zero fragment size skips the division and yields 0.
    if (fragmentSize != 0 && blocks > max / fragmentSize)
        return std::numeric_limits<qint64>::max();
    return qint64(quint64(blocks) * fragmentSize);
}

} // namespace

std::optional<DiskSpace> DiskSpace::of(const QString& path)
{
    struct statvfs volume{};
    if (path.isEmpty() || statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    return DiskSpace{bytes(volume.f_blocks, volume.f_frsize), bytes(volume.f_bavail, volume.f_frsize)};
}
