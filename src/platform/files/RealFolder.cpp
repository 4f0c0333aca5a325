#include "platform/files/RealFolder.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// O_PATH: only search rights are needed on the way, as for any path-based call; the
// descriptor serves the *at() calls that act inside the folder.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isPlainAbsolute(const QByteArray& path)
{
    if (!path.startsWith('/') || path.contains('\0'))
        return false;
    if (path == "/")
        return true;
    for (const QByteArray& part : path.mid(1).split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

} // namespace

RealFolder::RealFolder(int fd, int error, QString path)
    : m_fd(fd)
    , m_error(error)
    , m_path(std::move(path))
{
}

RealFolder::RealFolder(RealFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
    , m_path(std::move(other.m_path))
{
}

RealFolder& RealFolder::operator=(RealFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
    }
    return *this;
}

RealFolder::~RealFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

RealFolder RealFolder::open(const QString& realPath)
{
    const QByteArray encoded = QFile::encodeName(realPath);
    if (!isPlainAbsolute(encoded))
        return RealFolder(-1, EINVAL, realPath);

    int fd = ::open("/", kFolderFlags);
    if (fd < 0)
        return RealFolder(-1, errno, realPath);
    if (encoded != "/") {
        for (const QByteArray& part : encoded.mid(1).split('/')) {
            const int next = ::openat(fd, part.constData(), kFolderFlags);
            const int error = errno;
            ::close(fd);
            if (next < 0)
                return RealFolder(-1, error, realPath);
            fd = next;
        }
    }
    RealFolder folder(fd, 0, realPath);
    // Each step refused links, but a folder already passed could have been renamed
    // since: then the descriptor names another place than the one checked.
    if (!folder.namesItsPath())
        return RealFolder(-1, ESTALE, realPath);
    return folder;
}

bool RealFolder::namesItsPath() const
{
    return isOpen() && currentPathOf(m_fd) == QFile::encodeName(m_path);
}

QByteArray RealFolder::currentPathOf(int fd)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return {};
    return QByteArray(buffer, qsizetype(length));
}
