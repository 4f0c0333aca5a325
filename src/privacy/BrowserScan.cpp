/*
 * Finds each browser's profiles and the private data files in them, and builds one report per
 * browser. profiles() gathers profile folders from the browser's data roots, reading each layout
 * its own way; paths() names the files of each kind of data in a profile; files() keeps the
 * candidates that exist, lie in the home folder and are not excluded, with their size. scan()
 * walks every browser, skipping one neither installed nor with a profile, and adds a category per
 * kind of data, marking Firefox history when removing it would lose bookmarks no backup holds.
 */
#include "privacy/BrowserScan.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/RealPath.h"
#include "platform/places/BrowserPlaces.h"
#include "privacy/IniFile.h"
#include "privacy/JsonFile.h"
#include "removal/Exclusions.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace BrowserScan {

namespace {

// Each name is read as UTF-8 into a QString.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out.append(QString::fromUtf8(name));
    return out;
}

bool isFolder(const QString& path)
{
    // QFileInfo follows links, so a link to a folder counts as one.
    return QFileInfo(path).isDir();
}

// A folder found by listing a browser's own folder: a link there is never followed.
bool isListedFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// A browser folder the scan may take: one whose real path lies in the home folder.
bool isHomeFolder(const QString& path)
{
    // The real path is checked, so a root that is a link to outside the home folder is dropped.
    return isFolder(path) && RealPath::isInsideHome(path);
}

// Chromium keeps "Default" and "Profile N" folders in its data folder.
QStringList chromiumProfiles(const QString& root)
{
    // An unreadable data folder gives no profiles.
    const std::optional<QStringList> entries = FS::readableChildNames(root);
    if (!entries)
        return {};
    QStringList found;
    for (const QString& name : *entries) {
        // "Default", "Profile 1" and "Profile 12" qualify; "System Profile" and "Guest Profile" do
        // not, nor does a link.
        if ((name == QLatin1String("Default") || name.startsWith(QLatin1String("Profile ")))
            && isListedFolder(root + u'/' + name))
            found.append(name);
    }
    // Compared as strings, so "Default" < "Profile 1" < "Profile 10" < "Profile 2"; the root is
    // prefixed only after sorting.
    std::stable_sort(found.begin(), found.end());
    for (QString& name : found)
        name.prepend(root + u'/');
    return found;
}

// The folder Firefox keeps its profiles in on the other platform: every subfolder.
QStringList listedFolders(const QString& root)
{
    QStringList found;
    for (const QString& name : FS::childNames(root)) {
        if (isListedFolder(root + u'/' + name))
            found.append(root + u'/' + name);
    }
    return found;
}

// `linuxPlace` picks, for Firefox, profiles.ini over listing every subfolder; profiles() sets it
// for every root but the first.
QStringList profilesIn(const QString& root, PrivBrowser browser, bool linuxPlace)
{
    if (!isHomeFolder(root))
        return {};
    switch (PrivBrowser::Case(browser)) {
    case PrivBrowser::safari:
        // For Safari the data folder itself is the one profile.
        return FS::exists(root) ? QStringList{root} : QStringList{};
    case PrivBrowser::opera:
        // Opera keeps its profile in the root itself, which counts only when it holds Preferences.
        return FS::exists(root + QStringLiteral("/Preferences")) ? QStringList{root} : QStringList{};
    case PrivBrowser::firefox:
        return linuxPlace ? firefoxProfiles(root) : listedFolders(root);
    default:
        return chromiumProfiles(root);
    }
}

QStringList homeFolders(QStringList folders)
{
    // Folders that do not exist or lie outside the home folder are dropped; the order of the rest
    // stays.
    folders.removeIf([](const QString& folder) { return !isHomeFolder(folder); });
    return folders;
}

QStringList dataRoots(PrivBrowser browser)
{
    // The browser's own data root comes first, then those BrowserPlaces lists.
    return homeFolders(QStringList{browser.dataRoot()} + BrowserPlaces::of(browser.rawValue()).dataRoots);
}

QStringList cacheRoots(PrivBrowser browser)
{
    return homeFolders(browser.cacheRoots() + BrowserPlaces::of(browser.rawValue()).cacheRoots);
}

QStringList safariPaths(PrivDataKind kind)
{
    switch (PrivDataKind::Case(kind)) {
    case PrivDataKind::cache:
        return {};
    case PrivDataKind::history:
        return names({"History.db", "History.db-wal", "History.db-shm", "History.db-lock"});
    case PrivDataKind::cookies:
        // Whole cookie paths under ~, outside the profile, which paths() keeps as they are when
        // they begin with '/'.
        return {resolvedPlace(QStringLiteral("~/Library/Containers/com.apple.Safari/Data/Library/Cookies/"
                                             "Cookies.binarycookies")),
                resolvedPlace(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"))};
    case PrivDataKind::autofill:
        return names({"Form Values"});
    case PrivDataKind::downloads:
        return names({"Downloads.plist"});
    case PrivDataKind::sessions:
        return names({"LastSession.plist", "RecentlyClosedTabs.plist"});
    }
    return {};
}

QStringList chromiumPaths(PrivDataKind kind)
{
    switch (PrivDataKind::Case(kind)) {
    case PrivDataKind::cache:
        // Cache folders inside each profile; the rest of Chromium's caches come from
        // cacheCandidates.
        return names({"Code Cache", "GPUCache", "DawnCache", "DawnGraphiteCache", "DawnWebGPUCache"});
    case PrivDataKind::history:
        return names({"History", "History-journal", "Visited Links", "Top Sites", "Top Sites-journal", "Shortcuts",
                      "Shortcuts-journal", "Network Action Predictor", "Network Action Predictor-journal"});
    case PrivDataKind::cookies:
        // Cookies sit either in the profile or in its Network subfolder; both are offered.
        return names({"Cookies", "Cookies-journal", "Network/Cookies", "Network/Cookies-journal"});
    case PrivDataKind::autofill:
        return names({"Web Data", "Web Data-journal"});
    case PrivDataKind::downloads:
        // None: scan() drops an empty downloads category for every browser but Safari.
        return {};
    case PrivDataKind::sessions:
        return names({"Current Session", "Current Tabs", "Last Session", "Last Tabs", "Sessions", "Sessions_Encrypted"});
    }
    return {};
}

QStringList firefoxPaths(PrivDataKind kind)
{
    switch (PrivDataKind::Case(kind)) {
    case PrivDataKind::cache:
        // Only the caches inside the profile; the others are children of the cache roots.
        return names({"startupCache", "shader-cache"});
    case PrivDataKind::history:
        return names({"places.sqlite", "places.sqlite-wal", "favicons.sqlite", "favicons.sqlite-wal"});
    case PrivDataKind::cookies:
        return names({"cookies.sqlite", "cookies.sqlite-wal"});
    case PrivDataKind::autofill:
        return names({"formhistory.sqlite", "formhistory.sqlite-wal"});
    case PrivDataKind::downloads:
        return {};
    case PrivDataKind::sessions:
        // sessionstore-backups is a folder, taken whole.
        return names({"sessionstore.jsonlz4", "sessionstore-backups"});
    }
    return {};
}

// Every child of each cache root is a candidate, whatever its name; Chromium also keeps three
// shader caches directly in each data root, beside the profiles rather than in them.
QStringList cacheCandidates(PrivBrowser browser)
{
    QStringList candidates;
    for (const QString& root : cacheRoots(browser)) {
        for (const QString& name : FS::childNames(root))
            candidates.append(root + u'/' + name);
    }
    if (!browser.isChromium())
        return candidates;
    for (const QString& root : dataRoots(browser)) {
        for (const char* name : {"GrShaderCache", "ShaderCache", "GraphiteDawnCache"})
            candidates.append(root + u'/' + QString::fromUtf8(name));
    }
    return candidates;
}

// Firefox writes a bookmark backup (bookmarkbackups/bookmarks-DATE_COUNT_HASH.jsonlz4)
// once a day when idle, so a profile younger than that has none; removing its
// places.sqlite then leaves only the default bookmarks.
bool hasBookmarkBackup(const QString& profile)
{
    // A backup counts only when it is a regular, non-empty file named bookmarks-… ending in
    // .jsonlz4 or .json; a link or an empty file does not.
    const QString folder = profile + QStringLiteral("/bookmarkbackups");
    const QStringList entries = FS::childNames(folder);
    return std::any_of(entries.begin(), entries.end(), [&](const QString& name) {
        const QFileInfo info(folder + u'/' + name);
        return name.startsWith(QLatin1String("bookmarks-"))
               && (name.endsWith(QLatin1String(".jsonlz4")) || name.endsWith(QLatin1String(".json")))
               && info.isFile() && !info.isSymLink() && info.size() > 0;
    });
}

bool offersUnbackedBookmarks(const QList<PrivFile>& found, const QStringList& profileFolders)
{
    // True when some profile's places.sqlite is among the found files and that same profile has no
    // backup; a profile whose places.sqlite was excluded or is missing does not count.
    return std::any_of(profileFolders.begin(), profileFolders.end(), [&](const QString& profile) {
        const QString places = profile + QStringLiteral("/places.sqlite");
        return std::any_of(found.begin(), found.end(), [&](const PrivFile& file) { return file.path == places; })
               && !hasBookmarkBackup(profile);
    });
}

PrivCategory categoryOf(PrivDataKind kind, PrivBrowser browser, const QStringList& profileFolders,
                        const Exclusions& exclusions)
{
    // Candidates of every profile go into one list, so a category spans all profiles.
    QStringList candidates;
    for (const QString& profile : profileFolders)
        candidates.append(paths(kind, browser, profile));
    // Cache also takes the cache roots' children and Chromium's shader folders.
    if (kind == PrivDataKind::cache)
        candidates.append(cacheCandidates(browser));
    PrivCategory category{kind, files(candidates, exclusions), kind == PrivDataKind::cache};
    // Only Firefox history is marked, as its places.sqlite is what holds the bookmarks.
    category.bookmarksUnbacked = browser == PrivBrowser::firefox && kind == PrivDataKind::history
                                 && offersUnbackedBookmarks(category.files, profileFolders);
    return category;
}

std::optional<QString> installedAt(PrivBrowser browser)
{
    return BrowserPlaces::installedAt(BrowserPlaces::of(browser.rawValue()));
}

} // namespace

// Reads profiles.ini in `root`: each section whose name begins with "Profile" and has a Path gives
// one folder.
QStringList firefoxProfiles(const QString& root)
{
    QStringList found;
    for (const IniFile::Section& section : IniFile::read(root + QStringLiteral("/profiles.ini"))) {
        const QString path = section.values.value(QStringLiteral("Path"));
        if (!section.name.startsWith(QLatin1String("Profile")) || path.isEmpty())
            continue;
        // IsRelative defaults to relative; only "0" makes Path absolute. Example: Path=abc.default
        // under root R gives R/abc.default.
        const bool relative = section.values.value(QStringLiteral("IsRelative"), QStringLiteral("1")) != u"0";
        const QString folder = QDir::cleanPath(relative ? root + u'/' + path : path);
        // An absolute path outside the home folder is dropped, as is a folder named twice.
        if (isHomeFolder(folder) && !found.contains(folder))
            found.append(folder);
    }
    return found;
}

QStringList profiles(PrivBrowser browser)
{
    QStringList roots = BrowserPlaces::of(browser.rawValue()).dataRoots;
    roots.prepend(browser.dataRoot());
    QStringList found;
    // Two roots may name one profile (a root linked to the other, or an absolute
    // path in profiles.ini): it is one profile, counted once.
    QStringList realPaths;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        // Roots past the first are BrowserPlaces's, which Firefox reads through profiles.ini.
        for (const QString& profile : profilesIn(roots[i], browser, i > 0)) {
            // A path whose real path cannot be found is compared as it stands; the first root to
            // name a profile keeps it.
            const QString real = RealPath::of(profile).value_or(profile);
            if (!realPaths.contains(real)) {
                realPaths.append(real);
                found.append(profile);
            }
        }
    }
    return found;
}

// Safari and Opera have one profile each, named Default.
QString profileName(const QString& profile, PrivBrowser browser)
{
    const QString folder = QFileInfo(profile).fileName();
    if (browser == PrivBrowser::safari || browser == PrivBrowser::opera)
        return QStringLiteral("Default");
    if (browser == PrivBrowser::firefox) {
        // Example: folder "ab12cd.default-release" gives "default-release"; a folder with no dot
        // keeps its whole name.
        const qsizetype dot = folder.indexOf(u'.');
        return dot < 0 ? folder : folder.mid(dot + 1);
    }
    // Chromium's profile.name from Preferences, when it is a non-empty string; otherwise the
    // folder name, as "Profile 1".
    const QJsonValue name = JsonFile::read(profile + QStringLiteral("/Preferences"))
                                .toObject()[QStringLiteral("profile")]
                                .toObject()[QStringLiteral("name")];
    return name.isString() && !name.toString().isEmpty() ? name.toString() : folder;
}

// Names relative to the profile are joined to it; a name beginning with '/' is already whole and
// kept.
QStringList paths(PrivDataKind kind, PrivBrowser browser, const QString& profile)
{
    QStringList relative;
    if (browser == PrivBrowser::safari)
        relative = safariPaths(kind);
    else if (browser == PrivBrowser::firefox)
        relative = firefoxPaths(kind);
    else
        relative = chromiumPaths(kind);
    for (QString& path : relative) {
        if (!path.startsWith(u'/'))
            path = profile + u'/' + path;
    }
    return relative;
}

// Each existing candidate whose containing folder's real path is in the home folder, and that is
// not excluded, comes back with the space it takes on disk.
QList<PrivFile> files(const QStringList& candidates, const Exclusions& exclusions)
{
    QList<PrivFile> found;
    for (const QString& path : candidates) {
        // A link on the way from the profile (a "Network" folder linked elsewhere)
        // would make the removal reach a file outside the home folder.
        if (QFileInfo::exists(path) && RealPath::isInsideHome(QFileInfo(path).path())
            && !exclusions.isExcluded(path))
            found.append({path, DirWalk::allocatedSize(path)});
    }
    return found;
}

QList<PrivBrowserReport> scan(const Exclusions& exclusions, std::stop_token stop)
{
    QList<PrivBrowserReport> reports;
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        // A stop request ends the scan between browsers, returning the reports made so far.
        if (stop.stop_requested())
            break;
        PrivBrowserReport report{browser, installedAt(browser), {}, {}, false, true};
        const QStringList folders = profiles(browser);
        // A browser neither installed nor with a profile gets no report.
        if (!report.appPath && folders.isEmpty())
            continue;
        // needsFDA is set only for Safari, when its data root cannot be listed.
        report.needsFDA = browser == PrivBrowser::safari && !FS::readableChildNames(browser.dataRoot());
        for (const PrivDataKind kind : PrivDataKind::allCases()) {
            PrivCategory category = categoryOf(kind, browser, folders, exclusions);
            // An empty downloads category is left out for every browser but Safari, whose
            // downloads category always stays.
            if (kind == PrivDataKind::downloads && category.files.isEmpty() && browser != PrivBrowser::safari)
                continue;
            report.categories.append(std::move(category));
        }
        // Names follow the order of `folders`, so report.profiles[i] names folders[i].
        for (const QString& folder : folders)
            report.profiles.append(profileName(folder, browser));
        reports.append(std::move(report));
    }
    return reports;
}

} // namespace BrowserScan
