#include "platform/places/StartupPlaces.h"

#include "platform/files/Paths.h"

#include <QDir>

namespace StartupPlaces {

namespace {

// An XDG base-directory variable; relative entries are invalid and left out.
QStringList absoluteFolders(const char* variable, const QString& fallback)
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    return folders.isEmpty() ? QStringList{fallback} : folders;
}

} // namespace

QString userAutostartFolder()
{
    return Paths::configHome() + QStringLiteral("/autostart");
}

QList<Folder> userFolders()
{
    return {
        {Paths::home() + QStringLiteral("/Library/LaunchAgents"), Format::launchd},
        {userAutostartFolder(), Format::desktopEntry},
    };
}

QList<Folder> systemAgentFolders()
{
    QList<Folder> folders{{Paths::underSysroot(QStringLiteral("/Library/LaunchAgents")), Format::launchd}};
    for (const QString& folder : absoluteFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        folders.append({Paths::underSysroot(folder + QStringLiteral("/autostart")), Format::desktopEntry});
    return folders;
}

QList<Folder> daemonFolders()
{
    return {{Paths::underSysroot(QStringLiteral("/Library/LaunchDaemons")), Format::launchd}};
}

} // namespace StartupPlaces
