/*
 * Supplies the user-level folders where hand-installed applications and their leftovers are looked
 * for. Each XDG base folder is resolved from its environment variable or a default under the home
 * folder. isShared keeps a set of lowercase names, built once, so names are compared without
 * regard to case.
 */
#include "platform/places/UninstallerPlaces.h"

#include "platform/files/Paths.h"
#include "platform/places/StartupPlaces.h"

#include <QDir>
#include <QSet>

namespace UninstallerPlaces {

namespace {

// An XDG base-folder variable when it holds an absolute path, else its default.
QString xdgFolder(const char* variable, const char* underHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative or unset value falls back to the default. For example, XDG_CACHE_HOME=cache gives
    // HOME/.cache, while /tmp/c// is cleaned to /tmp/c.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : Paths::home() + u'/' + QLatin1String(underHome);
}

QString dataHome()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

} // namespace

QStringList applicationFolders()
{
    const QString home = Paths::home();
    return {Paths::underSysroot(QStringLiteral("/Applications")), home + QStringLiteral("/Applications"),
            home + QStringLiteral("/AppImages"), userPrograms()};
}

QStringList xdgFolders()
{
    // The settings folder comes from Paths::configHome, not from xdgFolder.
    return {Paths::configHome(), dataHome(), xdgFolder("XDG_CACHE_HOME", ".cache"), xdgFolder("XDG_STATE_HOME", ".local/state")};
}

QString desktopEntries()
{
    return dataHome() + QStringLiteral("/applications");
}

QString icons()
{
    return dataHome() + QStringLiteral("/icons");
}

QString autostart()
{
    return StartupPlaces::userAutostartFolder();
}

bool isShared(const QString& name)
{
    static const QSet<QString> shared = [] {
        QSet<QString> names;
        for (const char* text :
             {"applications", "autostart", "brimstack", "dbus-1", "dconf", "desktop-directories", "environment.d",
              "flatpak", "fontconfig", "fonts", "gtk-2.0", "gtk-3.0", "gtk-4.0", "gvfs-metadata", "icons", "keyrings",
              "menus", "mime", "mimeapps.list", "pixmaps", "pulse", "recently-used.xbel", "systemd", "themes",
              "thumbnails", "trash", "user-dirs.dirs", "user-dirs.locale", "xdg-desktop-portal"})
            names.insert(QString::fromLatin1(text));
        // The app's own bundle ID is stored in lower case so that the lowered lookup below finds
        // it.
        names.insert(Paths::ownBundleID().toLower());
        return names;
    }();
    return shared.contains(name.toLower());
}

QString userPrograms()
{
    return Paths::home() + QStringLiteral("/.local/bin");
}

} // namespace UninstallerPlaces
