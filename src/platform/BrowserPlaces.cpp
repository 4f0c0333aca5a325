/*
 * Knows where supported browsers keep their profiles and caches, including Snap and Flatpak
 * copies, and which desktop files, programs and process names mark them. It also lists the folders
 * that hold desktop entries, and finds whether a browser is installed by looking for its entries
 * and then its programs. A few fixed per-user paths used in cleanup are given here too.
 */
#include "platform/BrowserPlaces.h"

#include "platform/CleanupPlaces.h"
#include "platform/Paths.h"
#include "platform/ProgramSearch.h"

#include <QDir>
#include <QFileInfo>

namespace BrowserPlaces {

namespace {

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG rules require, and ~/.config is
    // used instead.
    return QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : Paths::home() + QStringLiteral("/.config");
}

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

// A Chromium-family browser: its folder under ~/.config and ~/.cache, and the same
// inside its Flatpak sandbox (~/.var/app/ID/config|cache).
Places chromium(const char* folder, const char* flatpakId, QStringList desktopFiles, QStringList programs,
                QStringList processNames)
{
    // The folder name may hold a slash, e.g. "BraveSoftware/Brave-Browser", and is then used as
    // nested folders in every place.
    const QString name = QString::fromUtf8(folder);
    const QString sandbox = Paths::home() + QStringLiteral("/.var/app/") + QString::fromUtf8(flatpakId);
    return {
        {configHome() + u'/' + name, sandbox + QStringLiteral("/config/") + name},
        {CleanupPlaces::cacheHome() + u'/' + name, sandbox + QStringLiteral("/cache/") + name},
        std::move(desktopFiles) << QString::fromUtf8(flatpakId) + QStringLiteral(".desktop"),
        std::move(programs),
        std::move(processNames),
    };
}

Places firefox()
{
    const QString home = Paths::home();
    // Native profile folder first, then the Snap and Flatpak ones, in the same order for profiles
    // and caches.
    return {
        {home + QStringLiteral("/.mozilla/firefox"), home + QStringLiteral("/snap/firefox/common/.mozilla/firefox"),
         home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox")},
        {CleanupPlaces::cacheHome() + QStringLiteral("/mozilla/firefox"),
         home + QStringLiteral("/snap/firefox/common/.cache/mozilla/firefox"),
         home + QStringLiteral("/.var/app/org.mozilla.firefox/cache/mozilla/firefox")},
        texts({"firefox.desktop", "firefox-esr.desktop", "firefox_firefox.desktop", "org.mozilla.firefox.desktop"}),
        texts({"firefox", "firefox-esr"}),
        texts({"firefox", "firefox-esr", "firefox-bin"}),
    };
}

} // namespace

Places of(const QString& browser)
{
    if (browser == QLatin1String("chrome"))
        return chromium("google-chrome", "com.google.Chrome", texts({"google-chrome.desktop"}),
                        texts({"google-chrome", "google-chrome-stable"}), texts({"chrome"}));
    if (browser == QLatin1String("brave"))
        return chromium("BraveSoftware/Brave-Browser", "com.brave.Browser", texts({"brave-browser.desktop"}),
                        texts({"brave-browser", "brave-browser-stable"}), texts({"brave"}));
    if (browser == QLatin1String("edge"))
        return chromium("microsoft-edge", "com.microsoft.Edge", texts({"microsoft-edge.desktop"}),
                        texts({"microsoft-edge", "microsoft-edge-stable"}), texts({"msedge"}));
    if (browser == QLatin1String("vivaldi"))
        return chromium("vivaldi", "com.vivaldi.Vivaldi", texts({"vivaldi-stable.desktop"}),
                        texts({"vivaldi", "vivaldi-stable"}), texts({"vivaldi-bin"}));
    if (browser == QLatin1String("opera"))
        return chromium("opera", "com.opera.Opera", texts({"opera.desktop"}), texts({"opera"}), texts({"opera"}));
    if (browser == QLatin1String("firefox"))
        return firefox();
    // An unknown browser name gives empty Places, so lookups on it find nothing.
    return {};
}

QStringList applicationFolders()
{
    const QString dataHome = Paths::dataHome();
    // The user's own folders come first, so a user entry is found before a system one of the same
    // name.
    QStringList folders{dataHome + QStringLiteral("/applications"),
                        dataHome + QStringLiteral("/flatpak/exports/share/applications")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the default pair of folders from the XDG
    // rules.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are skipped. Each system folder is placed under the sysroot, while the
        // user's folders are not.
        if (QDir::isAbsolutePath(dir))
            folders.append(Paths::underSysroot(QDir::cleanPath(dir) + QStringLiteral("/applications")));
    }
    folders.append(Paths::underSysroot(QStringLiteral("/var/lib/flatpak/exports/share/applications")));
    folders.append(Paths::underSysroot(QStringLiteral("/var/lib/snapd/desktop/applications")));
    // removeDuplicates keeps the first occurrence, so the search order stays as built.
    folders.removeDuplicates();
    return folders;
}

std::optional<QString> installedAt(const Places& places)
{
    // Every desktop file name is tried in each folder, in folder order, before any program is
    // looked up.
    for (const QString& folder : applicationFolders()) {
        for (const QString& name : places.desktopFiles) {
            const QString path = folder + u'/' + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    for (const QString& program : places.programs) {
        if (const std::optional<QString> path = ProgramSearch::resolve(program))
            return Paths::underSysroot(*path);
    }
    return std::nullopt;
}

std::optional<QString> applicationEntry(const QString& id)
{
    // An empty id or one holding a slash would point outside the folders, so it is refused.
    if (id.isEmpty() || id.contains(u'/'))
        return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        const QString path = folder + u'/' + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

QString recentlyUsedList()
{
    return Paths::dataHome() + QStringLiteral("/recently-used.xbel");
}

QString thumbnailCache()
{
    return CleanupPlaces::cacheHome() + QStringLiteral("/thumbnails");
}

} // namespace BrowserPlaces
