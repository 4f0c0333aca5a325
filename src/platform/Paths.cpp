/*
 * Gives the user's home and data folders, and prefixes absolute paths with the BRIMSTACK_SYSROOT
 * root when that variable is set.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString home()
{
    return QDir::homePath();
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Brimstack");
}

QString underSysroot(const QString& absolutePath)
{
    const QString root = qEnvironmentVariable("BRIMSTACK_SYSROOT");
    if (root.isEmpty() || !absolutePath.startsWith(u'/'))
        return absolutePath;
    // Root "/sr" and path "/usr/bin/x" give "/sr/usr/bin/x".
    return QDir::cleanPath(root + absolutePath);
}

} // namespace Paths
