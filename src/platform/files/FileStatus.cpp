/*
 * Fills a FileStatus from stat, lstat or fstat, turning the mode into one of four kinds and the
 * modification time into nanoseconds. A path that is empty or holds a NUL is refused before any
 * call, since its encoded bytes would end at the NUL and name a shorter path.
 */
#include "platform/files/FileStatus.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStatus::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileStatus::Type::regular;
    if (S_ISDIR(mode))
        return FileStatus::Type::folder;
    if (S_ISLNK(mode))
        return FileStatus::Type::link;
    return FileStatus::Type::other;
}

FileStatus statusOf(const struct stat& st)
{
    FileStatus status;
    status.device = quint64(st.st_dev);
    status.inode = quint64(st.st_ino);
    status.type = typeOf(st.st_mode);
    status.size = qint64(st.st_size);
    status.links = quint64(st.st_nlink);
    // Seconds and nanoseconds become one count: tv_sec 2 with tv_nsec 500 gives 2'000'000'500.
    status.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return status;
}

bool isUsable(const QString& path)
{
    return !path.isEmpty() && !path.contains(QChar(u'\0'));
}

} // namespace

std::optional<FileStatus> FileStatus::of(const QString& path, Links links)
{
    if (!isUsable(path))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // lstat reports a link itself, stat the entry the link leads to.
    const int result = links == Links::followed ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    if (result != 0)
        return std::nullopt;
    return statusOf(st);
}

std::optional<FileStatus> FileStatus::ofDescriptor(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return statusOf(st);
}

bool FileStatus::isWritable(const QString& path)
{
    return isUsable(path) && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}
