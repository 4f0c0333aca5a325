/*
 * Tells whether a probe file can be opened for reading; with no probe set, access counts as
 * granted. A mutex guards the probe path, which may be set and read on different threads.
 */
#include "platform/FullDiskAccess.h"

#include "platform/Desktop.h"

#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <unistd.h>

namespace FullDiskAccess {

namespace {
QMutex probeLock;
QString probeFile;
} // namespace

bool granted()
{
    QString probe;
    {
        QMutexLocker locker(&probeLock);
        probe = probeFile;
    }
    if (probe.isEmpty())
        return true;
    const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY | O_CLOEXEC);
    // Any failure to open, not only a denial, reads as not granted.
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void setProbeFile(const QString& path)
{
    QMutexLocker locker(&probeLock);
    probeFile = path;
}

void openSettings()
{
    Desktop::openSettingsPane(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
}

} // namespace FullDiskAccess
