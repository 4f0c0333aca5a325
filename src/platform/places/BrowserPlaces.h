#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the browsers keep their data on Linux, beside the folders the privacy
// catalogue names itself: one table, keyed by the catalogue's raw value
// ("chrome", "firefox", …). Safari and Arc have no Linux form.
namespace BrowserPlaces {

struct Places
{
    QStringList dataRoots;   // absolute: profile folders live inside (Firefox: profiles.ini)
    QStringList cacheRoots;  // absolute: the browser's cache folders
    QStringList desktopFiles; // desktop entry names that say it is installed
    QStringList programs;    // executable names that say it is installed (ProgramSearch)
    // How its running processes are told: the end of the executable's real path,
    // folder and file ("/google/chrome/chrome"), since several browsers name their
    // executable alike (Chromium's is "chrome" too).
    QStringList executables;
};

// The Linux places of `browser` (empty lists for one without a Linux form).
Places of(const QString& browser);

// Where the browser is installed: its desktop entry in the application folders, or
// its executable; nothing when neither is there.
std::optional<QString> installedAt(const Places& places);

// The folders holding desktop entries: the user's, the system's ($XDG_DATA_DIRS),
// Flatpak's and Snap's exports (system folders looked up under BRIMSTACK_SYSROOT).
QStringList applicationFolders();

// The desktop entry named `id` + ".desktop" (a Flatpak app is named by its reverse
// domain identifier, as a bundle is); nothing when there is none.
std::optional<QString> applicationEntry(const QString& id);

// The desktop's shared list of recently used files (recently-used.xbel).
QString recentlyUsedList();

// The freedesktop thumbnail cache ($XDG_CACHE_HOME/thumbnails).
QString thumbnailCache();

} // namespace BrowserPlaces
