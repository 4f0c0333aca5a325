/*
 * Builds the lists of folders scanned for startup items, each paired with its format and the path
 * the system names it by. System folders are read through Paths::underSysroot but keep their plain
 * path in systemPath, while user folders use one path for both.
 */
#include "platform/places/StartupPlaces.h"

#include "platform/files/Paths.h"

#include <QDir>

namespace StartupPlaces {

namespace {

// An XDG base-directory variable; relative entries are invalid and left out.
QStringList absoluteFolders(const char* variable, const QString& fallback)
{
    QStringList folders;
    // Empty entries are skipped, and relative ones are dropped by the check below. For example,
    // XDG_CONFIG_DIRS=":/etc/xdg:rel" yields only /etc/xdg, and if no absolute entry remains the
    // fallback alone is returned.
    for (const QString& folder : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    return folders.isEmpty() ? QStringList{fallback} : folders;
}

Folder systemFolder(const QString& systemPath, Format format)
{
    return {Paths::underSysroot(systemPath), format, systemPath};
}

} // namespace

QString userAutostartFolder()
{
    return Paths::configHome() + QStringLiteral("/autostart");
}

QList<Folder> userFolders()
{
    return {
        {Paths::home() + QStringLiteral("/Library/LaunchAgents"), Format::launchd,
         Paths::home() + QStringLiteral("/Library/LaunchAgents")},
        {userAutostartFolder(), Format::desktopEntry, userAutostartFolder()},
    };
}

QList<Folder> systemAgentFolders()
{
    QList<Folder> folders{systemFolder(QStringLiteral("/Library/LaunchAgents"), Format::launchd)};
    for (const QString& folder : absoluteFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        folders.append(systemFolder(folder + QStringLiteral("/autostart"), Format::desktopEntry));
    return folders;
}

QList<Folder> daemonFolders()
{
    return {systemFolder(QStringLiteral("/Library/LaunchDaemons"), Format::launchd)};
}

} // namespace StartupPlaces
