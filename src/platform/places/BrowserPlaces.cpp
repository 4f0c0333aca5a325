/*
 * Maps a browser key to the folders, desktop entries, program names and executable path endings
 * that locate its data and installation on Linux. of picks a builder for each key. The
 * Chromium-family browsers share chromiumFamily, which adds the Flatpak sandbox folders beside the
 * native ones, and Chromium and Firefox also add their Snap homes. installedAt and
 * applicationEntry search applicationFolders, and installedAt falls back to ProgramSearch when no
 * desktop entry is found.
 */
#include "platform/places/BrowserPlaces.h"

#include "platform/files/Paths.h"
#include "platform/places/CleanupPlaces.h"
#include "platform/processes/ProgramSearch.h"

#include <QDir>
#include <QFileInfo>

namespace BrowserPlaces {

namespace {

// Converts the UTF-8 literals into a QStringList in the same order, which later searches keep.
QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

// A Chromium-family browser: its folders (one per release channel) under ~/.config
// and ~/.cache, and the same inside its Flatpak sandbox (~/.var/app/ID/config|cache).
Places chromiumFamily(const QStringList& folders, const char* flatpakId, QStringList desktopFiles,
                      QStringList programs, QStringList executables)
{
    const QString sandbox = Paths::home() + QStringLiteral("/.var/app/") + QString::fromUtf8(flatpakId);
    // The Flatpak's own entry, its ID plus ".desktop", is appended to the given names; for Chrome
    // that makes the three listed names plus com.google.Chrome.desktop.
    Places places{{}, {}, std::move(desktopFiles) << QString::fromUtf8(flatpakId) + QStringLiteral(".desktop"),
                  std::move(programs), std::move(executables)};
    // All native folders come before all sandbox ones: Chrome's three folders give six data roots,
    // starting with configHome/google-chrome and ending with
    // ~/.var/app/com.google.Chrome/config/google-chrome-unstable.
    for (const QString& folder : folders) {
        places.dataRoots.append(Paths::configHome() + u'/' + folder);
        places.cacheRoots.append(CleanupPlaces::cacheHome() + u'/' + folder);
    }
    // The sandbox keeps config and cache side by side under one folder, so both kinds of root
    // share the same ID path.
    for (const QString& folder : folders) {
        places.dataRoots.append(sandbox + QStringLiteral("/config/") + folder);
        places.cacheRoots.append(sandbox + QStringLiteral("/cache/") + folder);
    }
    return places;
}

Places chrome()
{
    // The program list includes google-chrome-stable, which has no desktop entry of that name, so
    // an install with only that executable is still found.
    return chromiumFamily(texts({"google-chrome", "google-chrome-beta", "google-chrome-unstable"}), "com.google.Chrome",
                          texts({"google-chrome.desktop", "google-chrome-beta.desktop", "google-chrome-unstable.desktop"}),
                          texts({"google-chrome", "google-chrome-stable", "google-chrome-beta", "google-chrome-unstable"}),
                          texts({"/google/chrome/chrome", "/google/chrome-beta/chrome", "/google/chrome-unstable/chrome",
                                 "/app/extra/chrome"}));
}

// Debian's and Ubuntu's own browser; the Snap keeps its profiles in its common folder.
Places chromium()
{
    Places places = chromiumFamily(
        {QStringLiteral("chromium")}, "org.chromium.Chromium",
        texts({"chromium.desktop", "chromium-browser.desktop", "chromium_chromium.desktop"}),
        texts({"chromium", "chromium-browser"}),
        texts({"/chromium/chromium", "/chromium/chrome", "/chromium-browser/chromium-browser",
               "/chromium-browser/chrome"}));
    // The Snap's data and cache roots are appended after the native and Flatpak ones, giving
    // Chromium three of each.
    const QString snap = Paths::home() + QStringLiteral("/snap/chromium/common");
    places.dataRoots.append(snap + QStringLiteral("/chromium"));
    places.cacheRoots.append(snap + QStringLiteral("/.cache/chromium"));
    return places;
}

// Firefox keeps its profiles (each root with its own profiles.ini) in ~/.mozilla
// when that folder exists from earlier releases, and in $XDG_CONFIG_HOME since 147;
// the Snap and the Flatpak keep the same two inside their own homes.
Places firefox()
{
    const QString home = Paths::home();
    const QString snap = home + QStringLiteral("/snap/firefox/common");
    const QString flatpak = home + QStringLiteral("/.var/app/org.mozilla.firefox");
    // Firefox gets seven data roots, native first, then Snap, then Flatpak, and three cache roots
    // in the same order; the Flatpak is checked both at its sandbox config and at a .config folder
    // inside it.
    return {
        {home + QStringLiteral("/.mozilla/firefox"), Paths::configHome() + QStringLiteral("/mozilla/firefox"),
         snap + QStringLiteral("/.mozilla/firefox"), snap + QStringLiteral("/.config/mozilla/firefox"),
         flatpak + QStringLiteral("/.mozilla/firefox"), flatpak + QStringLiteral("/config/mozilla/firefox"),
         flatpak + QStringLiteral("/.config/mozilla/firefox")},
        {CleanupPlaces::cacheHome() + QStringLiteral("/mozilla/firefox"),
         home + QStringLiteral("/snap/firefox/common/.cache/mozilla/firefox"),
         home + QStringLiteral("/.var/app/org.mozilla.firefox/cache/mozilla/firefox")},
        texts({"firefox.desktop", "firefox-esr.desktop", "firefox_firefox.desktop", "org.mozilla.firefox.desktop"}),
        texts({"firefox", "firefox-esr"}),
        texts({"/firefox/firefox", "/firefox/firefox-bin", "/firefox-esr/firefox-esr", "/firefox-esr/firefox-bin"}),
    };
}

} // namespace

Places of(const QString& browser)
{
    // Keys must match exactly, including case. Any other key falls through to an empty Places,
    // whose empty lists make installedAt find nothing.
    if (browser == QLatin1String("chrome"))
        return chrome();
    if (browser == QLatin1String("chromium"))
        return chromium();
    // Brave, Edge, Vivaldi and Opera each have one profile folder, so each gets two data roots and
    // two cache roots: native and Flatpak.
    if (browser == QLatin1String("brave"))
        return chromiumFamily({QStringLiteral("BraveSoftware/Brave-Browser")}, "com.brave.Browser",
                              texts({"brave-browser.desktop"}), texts({"brave-browser", "brave-browser-stable"}),
                              texts({"/brave.com/brave/brave", "/app/brave/brave"}));
    if (browser == QLatin1String("edge"))
        return chromiumFamily({QStringLiteral("microsoft-edge")}, "com.microsoft.Edge", texts({"microsoft-edge.desktop"}),
                              texts({"microsoft-edge", "microsoft-edge-stable"}),
                              texts({"/microsoft/msedge/msedge", "/app/extra/msedge"}));
    if (browser == QLatin1String("vivaldi"))
        return chromiumFamily({QStringLiteral("vivaldi")}, "com.vivaldi.Vivaldi", texts({"vivaldi-stable.desktop"}),
                              texts({"vivaldi", "vivaldi-stable"}), texts({"/vivaldi/vivaldi-bin"}));
    if (browser == QLatin1String("opera"))
        return chromiumFamily({QStringLiteral("opera")}, "com.opera.Opera", texts({"opera.desktop"}), texts({"opera"}),
                              texts({"/opera/opera"}));
    if (browser == QLatin1String("firefox"))
        return firefox();
    return {};
}

QStringList applicationFolders()
{
    const QString dataHome = Paths::dataHome();
    // The user's own folders come first, so their entries are found before the system's copies.
    QStringList folders{dataHome + QStringLiteral("/applications"),
                        dataHome + QStringLiteral("/flatpak/exports/share/applications")};
    for (const QString& folder : Paths::systemDataFolders())
        folders.append(folder + QStringLiteral("/applications"));
    folders.append(Paths::underSysroot(QStringLiteral("/var/lib/flatpak/exports/share/applications")));
    folders.append(Paths::underSysroot(QStringLiteral("/var/lib/snapd/desktop/applications")));
    // removeDuplicates keeps the first copy of each path, so the order stays user, system,
    // Flatpak, Snap, and a folder listed twice is searched only once.
    folders.removeDuplicates();
    return folders;
}

std::optional<QString> installedAt(const Places& places)
{
    // The search goes folder by folder: the first folder holding any of the names wins, so a
    // user's entry shadows a system one of a different name.
    for (const QString& folder : applicationFolders()) {
        for (const QString& name : places.desktopFiles) {
            const QString path = folder + u'/' + name;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    // Executable names are tried only when no desktop entry was found, and the path found is
    // placed under the sysroot like the system folders.
    for (const QString& program : places.programs) {
        if (const std::optional<QString> path = ProgramSearch::resolve(program))
            return Paths::underSysroot(*path);
    }
    return std::nullopt;
}

std::optional<QString> applicationEntry(const QString& id)
{
    // Rejecting '/' keeps the entry name inside each application folder.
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
    // The list lives in the user's data folder, not the cache, so the cache roots above never
    // include it.
    return Paths::dataHome() + QStringLiteral("/recently-used.xbel");
}

QString thumbnailCache()
{
    return CleanupPlaces::cacheHome() + QStringLiteral("/thumbnails");
}

} // namespace BrowserPlaces
