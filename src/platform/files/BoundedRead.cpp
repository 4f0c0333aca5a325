#include "platform/files/BoundedRead.h"

#include "platform/files/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace BoundedRead {

namespace {

constexpr qint64 MB = 1'000'000;

// The file systems whose files the kernel makes up as they are read: mounted on
// /proc and under /sys. None holds a file a user saved.
bool isKernelFileSystem(int fd)
{
    struct statfs volume{};
    if (::fstatfs(fd, &volume) != 0)
        return false;
    switch (volume.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

Result failed(Failure failure, int error = 0)
{
    return {{}, failure, error, 0};
}

Result tooLarge(qint64 limit)
{
    return {{}, Failure::tooLarge, 0, limit};
}

// Why `path` could not be opened as a regular file.
Result notOpened(const QString& path, FileStatus::Links links)
{
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
        return failed(Failure::missing);
    const std::optional<FileStatus> status = FileStatus::of(path, links);
    if (status && !status->isRegular())
        return failed(Failure::notRegular);
    return failed(Failure::unreadable, error);
}

// Reads `fd` to its end, or to one byte past `limit`. The buffer starts at `expected`
// and doubles as needed: no buffer of the whole limit is ever made.
Result readUpTo(int fd, qint64 limit, qint64 expected)
{
    QByteArray bytes(std::clamp<qint64>(expected, 1, limit + 1), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                return tooLarge(limit);
            bytes.resize(std::min<qint64>(limit + 1, bytes.size() * 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(Failure::unreadable, errno);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return tooLarge(limit);
    bytes.truncate(filled);
    return {bytes, Failure::none, 0, 0};
}

// The open file `fd`, read from where it stands.
Result readOpen(int fd, Kind kind)
{
    struct stat status{};
    if (::fstat(fd, &status) != 0)
        return failed(Failure::unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return failed(Failure::notRegular);
    const bool ofKernel = isKernelFileSystem(fd);
    if (ofKernel && kind != Kind::kernelTable)
        return failed(Failure::kernelFile);
    const qint64 limit = limitOf(kind);
    if (status.st_size > limit)
        return tooLarge(limit);
    // A byte past the size, to see the end (or that the file grew) in one read; the
    // kernel's files say 0 or a page whatever they hold, so a page for them.
    return readUpTo(fd, limit, ofKernel ? 4096 : status.st_size + 1);
}

} // namespace

qint64 limitOf(Kind kind)
{
    switch (kind) {
    case Kind::settings:
        return 1 * MB;
    case Kind::browserData:
        // Real ones stay under 2 MB. Qt's JSON reader takes time that grows with the
        // square of an object's keys: a Preferences of 63 MB took 8 s and 1 GB, one of
        // 8 MB still 2 s. Past the limit a profile shows by its folder's name.
        return 4 * MB;
    case Kind::removalHistory:
        return 64 * MB;
    case Kind::storageHistory:
        return 16 * MB;
    case Kind::propertyList:
        return 4 * 1024 * 1024;
    case Kind::packageDatabase:
        return 256 * MB;
    case Kind::kernelTable:
        return 16 * MB;
    case Kind::adminRequest:
        // Some 20 bytes and two paths an item: a million items of long paths.
        return 512 * MB;
    }
    return 0;
}

Result read(const QString& path, Kind kind, FileStatus::Links links)
{
    errno = 0;
    const FileDescriptor file = FileDescriptor::openSmallFile(QFile::encodeName(path), links);
    if (!file.isOpen())
        return notOpened(path, links);
    file.advise(FileDescriptor::Access::sequential);
    return readOpen(file.get(), kind);
}

Result readStandardInput(Kind kind)
{
    return readOpen(STDIN_FILENO, kind);
}

Result readPiece(const QString& path, Kind kind, qint64 offset, qint64 bytes)
{
    errno = 0;
    const FileDescriptor file = FileDescriptor::openSmallFile(QFile::encodeName(path), FileStatus::Links::followed);
    if (!file.isOpen())
        return notOpened(path, FileStatus::Links::followed);
    if (isKernelFileSystem(file.get()) && kind != Kind::kernelTable)
        return failed(Failure::kernelFile);
    QByteArray piece(std::clamp<qint64>(bytes, 0, limitOf(kind)), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < piece.size()) {
        const ssize_t got = ::pread(file.get(), piece.data() + filled, size_t(piece.size() - filled), offset + filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(Failure::unreadable, errno);
        if (got == 0)
            break;
        filled += got;
    }
    piece.truncate(filled);
    return {piece, Failure::none, 0, 0};
}

QString Result::message(const QString& name) const
{
    switch (failure) {
    case Failure::none:
        return {};
    case Failure::missing:
        return QStringLiteral("%1 does not exist.").arg(name);
    case Failure::notRegular:
        return QStringLiteral("%1 is not a regular file.").arg(name);
    case Failure::kernelFile:
        return QStringLiteral("%1 leads into the kernel's files (/proc or /sys).").arg(name);
    case Failure::tooLarge:
        return QStringLiteral("%1 is larger than %2 MB.").arg(name).arg(double(limit) / MB, 0, 'g', 3);
    case Failure::unreadable:
        return QStringLiteral("%1 can't be read: %2.").arg(name, QString::fromLocal8Bit(std::strerror(error)));
    }
    return {};
}

} // namespace BoundedRead
