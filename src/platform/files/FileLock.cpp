/*
 * Takes an exclusive flock on a lock file opened without following a link, retrying when a signal
 * interrupts; on failure the descriptor is closed and m_fd stays -1.
 */
#include "platform/files/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString& lockPath, Wait wait)
{
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    int result = 0;
    do {
        result = ::flock(fd, wait == Wait::no ? LOCK_EX | LOCK_NB : LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // EWOULDBLOCK comes only with LOCK_NB, so a waiting lock never reports heldElsewhere.
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}
