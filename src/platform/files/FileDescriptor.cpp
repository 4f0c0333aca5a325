/*
 * Implements the owning descriptor: constructors and moves leave -1 as the empty mark, and the
 * destructor and move-assignment close only a non-negative one. openFile builds on openSmallFile,
 * which opens without blocking, refuses links unless asked to follow them, and keeps the
 * descriptor only for a regular file; openInto hands the result to a QFile.
 */
#include "platform/files/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(int fd)
    : m_fd(fd < 0 ? -1 : fd)
{
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Self-move is skipped: closing first would close the descriptor being kept.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// A path holding a NUL would open the shorter path before it.
FileDescriptor openPath(const QByteArray& path, int flags)
{
    if (path.contains('\0'))
        return {};
    return FileDescriptor(::open(path.constData(), flags | O_CLOEXEC));
}

} // namespace

FileDescriptor FileDescriptor::openFile(const QByteArray& path, FileStatus::Links links)
{
    FileDescriptor file = openSmallFile(path, links);
    if (file.isOpen())
        ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

FileDescriptor FileDescriptor::openSmallFile(const QByteArray& path, FileStatus::Links links)
{
    const int noFollow = links == FileStatus::Links::followed ? 0 : O_NOFOLLOW;
    FileDescriptor file = openPath(path, O_RDONLY | O_NONBLOCK | noFollow);
    struct stat status;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return file;
}

bool FileDescriptor::openInto(QFile& file, FileStatus::Links links)
{
    FileDescriptor opened = openFile(QFile::encodeName(file.fileName()), links);
    if (!opened.isOpen() || !file.open(opened.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    // The QFile owns the descriptor now (AutoCloseHandle); release keeps this object's destructor
    // from closing it too.
    opened.release();
    return true;
}

FileDescriptor FileDescriptor::openFolder(const QString& path)
{
    return openPath(QFile::encodeName(path), O_RDONLY | O_DIRECTORY);
}

int FileDescriptor::release()
{
    return std::exchange(m_fd, -1);
}

void FileDescriptor::advise(Access access) const
{
    ::posix_fadvise(m_fd, 0, 0, access == Access::sequential ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
}

void FileDescriptor::prefetch(qint64 offset, qint64 length) const
{
    ::posix_fadvise(m_fd, off_t(offset), off_t(length), POSIX_FADV_WILLNEED);
}

qint64 FileDescriptor::readAt(int fd, char* buffer, std::size_t count, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, count, off_t(offset));
        // Only EINTR retries; a short read is returned as it is.
        if (got >= 0 || errno != EINTR)
            return qint64(got);
    }
}
