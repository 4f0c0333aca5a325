/*
 * Parses /proc/self/mountinfo text line by line, splitting on spaces: the fifth field is the mount
 * point, and the field after the lone "-" is the file system type. Octal escapes are decoded
 * before the bytes become a path. Both queries read the table again on each call.
 */
#include "platform/files/Mounts.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/StandardPath.h"

#include <QFile>

namespace Mounts {

namespace {

// Index 4 is the fifth field.
constexpr int kMountPointField = 4; // id, parent id, major:minor, root, mount point, …

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

QByteArray unescaped(const QByteArray& field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs a backslash and three octal digits: "\040" gives (0<<6)|(4<<3)|0 = 32, a
        // space. Otherwise the backslash is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) && isOctalDigit(field[i + 2])
            && isOctalDigit(field[i + 3])) {
            bytes.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            bytes.append(field[i]);
        }
    }
    return bytes;
}

} // namespace

QStringList mountPointsIn(const QByteArray& mountinfo)
{
    QStringList points;
    for (const QByteArray& line : mountinfo.split('\n')) {
        // Splitting on spaces never cuts a mount point, as the kernel writes its spaces as \040.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > kMountPointField && !fields[kMountPointField].isEmpty())
            points.append(QFile::decodeName(unescaped(fields[kMountPointField])));
    }
    return points;
}

QStringList remoteMountPointsIn(const QByteArray& mountinfo)
{
    QStringList points;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The optional fields before "-" vary in number, so the type is found after that
        // separator, not at a fixed index.
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"));
        if (fields.size() <= kMountPointField || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QByteArray& type = fields[separator + 1];
        const bool remote = type.startsWith("nfs") || type == "cifs" || type == "smb3" || type == "smbfs"
            || type == "9p" || type == "fuse" || type.startsWith("fuse.") || type == "sshfs";
        if (remote)
            points.append(QFile::decodeName(unescaped(fields[kMountPointField])));
    }
    return points;
}

bool isOrContainsMountPoint(const QString& path)
{
    const BoundedRead::Result mountinfo =
        BoundedRead::read(QStringLiteral("/proc/self/mountinfo"), BoundedRead::Kind::kernelTable);
    if (!mountinfo.ok())
        return true;
    for (const QString& point : mountPointsIn(mountinfo.bytes)) {
        if (isPathWithin(point, path))
            return true;
    }
    return false;
}

bool isMountPoint(const QString& path)
{
    const BoundedRead::Result mountinfo =
        BoundedRead::read(QStringLiteral("/proc/self/mountinfo"), BoundedRead::Kind::kernelTable);
    // An exact comparison of strings, so `path` must be spelled as the table spells it.
    return mountinfo.ok() && mountPointsIn(mountinfo.bytes).contains(path);
}

} // namespace Mounts
