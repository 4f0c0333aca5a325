/*
 * Appends lines through one descriptor opened once in the constructor: writeLine makes one write
 * call per line and retries it only when a signal interrupts it, flush syncs the data to disk, and
 * both do nothing if the open failed.
 */
#include "platform/files/AppendLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

AppendLog::AppendLog(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // O_NOFOLLOW makes the open fail when the path itself is a link, and 0600 applies only to a
    // newly created file.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

AppendLog::~AppendLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void AppendLog::writeLine(const QByteArray& line)
{
    if (m_fd < 0)
        return;
    ssize_t written = -1;
    do {
        written = ::write(m_fd, line.constData(), size_t(line.size()));
    } while (written < 0 && errno == EINTR);
}

void AppendLog::flush()
{
    if (m_fd >= 0)
        ::fdatasync(m_fd);
}

void AppendLog::empty(const QString& path)
{
    ::truncate(QFile::encodeName(path).constData(), 0);
}
