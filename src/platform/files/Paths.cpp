/*
 * Builds the standard locations from environment variables with fallbacks; a variable's value is
 * used only when absolute, and system data folders are placed under an optional sysroot.
 */
#include "platform/files/Paths.h"

#include "platform/files/StandardPath.h"

#include <QDir>
#include <QStandardPaths>

namespace Paths {

QString home()
{
    return QDir::homePath();
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored: with home /home/a the result is
    // /home/a/.config.
    return QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : home() + QStringLiteral("/.config");
}

QStringList systemDataFolders()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    // "/opt/share::rel:/usr/share" gives /opt/share and /usr/share: empty parts are skipped and
    // relative ones dropped.
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders.append(underSysroot(QDir::cleanPath(dir)));
    }
    return folders;
}

QString homeExpanded(const QString& path)
{
    // Only a leading "~/" is expanded; "~" alone or "~name/x" comes back unchanged.
    return path.startsWith(QStringLiteral("~/")) ? home() + u'/' + path.mid(2) : path;
}

QString dataFolder()
{
    return dataHome() + QStringLiteral("/Brimstack");
}

QString underSysroot(const QString& absolutePath)
{
    const QString root = qEnvironmentVariable("BRIMSTACK_SYSROOT");
    // Without a sysroot, or for a relative path, the path comes back unchanged.
    if (root.isEmpty() || !absolutePath.startsWith(u'/'))
        return absolutePath;
    // Standardized first, so that no ".." climbs out of the root.
    const QString standardized = standardizedPath(absolutePath);
    // Root /sysroot with /usr/share gives /sysroot/usr/share; a path that standardizes to nothing
    // gives an empty result.
    return standardized.isEmpty() ? QString() : QDir::cleanPath(root + standardized);
}

QString ownBundleID()
{
    return QStringLiteral("com.brimstack.Brimstack");
}

QString ownAppImage()
{
    return standardizedPath(qEnvironmentVariable("APPIMAGE"));
}

} // namespace Paths
