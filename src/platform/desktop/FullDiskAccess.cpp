/*
 * Reports access as granted when no probe path is set; otherwise as whether that file opens,
 * following links. openSettings passes a settings address to Desktop::openSettingsPane, which does
 * nothing here.
 */
#include "platform/desktop/FullDiskAccess.h"

#include "platform/desktop/Desktop.h"
#include "platform/files/FileDescriptor.h"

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
    // The path is copied under the lock and opened after it is released, so setProbeFile on
    // another thread never waits on that disk access.
    QString probe;
    {
        QMutexLocker locker(&probeLock);
        probe = probeFile;
    }
    if (probe.isEmpty())
        return true;
    return FileDescriptor::openFile(QFile::encodeName(probe), FileStatus::Links::followed).isOpen();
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
