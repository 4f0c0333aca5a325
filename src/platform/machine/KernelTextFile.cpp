#include "platform/machine/KernelTextFile.h"

#include "platform/files/FileDescriptor.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

KernelTextFile::KernelTextFile(const QString& path, qint64 maxBytes)
    : m_path(QFile::encodeName(path))
    , m_maxBytes(maxBytes)
{
}

KernelTextFile::~KernelTextFile()
{
    if (m_kept >= 0)
        ::close(m_kept);
}

std::optional<QByteArray> KernelTextFile::read()
{
    int fd = m_kept;
    if (fd < 0) {
        fd = FileDescriptor::openFile(m_path, FileStatus::Links::followed).release();
        if (fd < 0)
            return std::nullopt;
        struct statfs volume{};
        if (::fstatfs(fd, &volume) == 0 && volume.f_type == PROC_SUPER_MAGIC)
            m_kept = fd;
    }
    // A kernel text file hands over all it holds, up to the buffer's size, in one
    // read, so a short read is its end; a second read would only cost time.
    QByteArray text(m_maxBytes, Qt::Uninitialized);
    ssize_t filled = -1;
    do
        filled = ::pread(fd, text.data(), size_t(text.size()), 0);
    while (filled < 0 && errno == EINTR);
    if (fd != m_kept || filled < 0)
        ::close(fd);
    if (filled < 0) {
        m_kept = -1;
        return std::nullopt;
    }
    text.truncate(filled);
    return text;
}
