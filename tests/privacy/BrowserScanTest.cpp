/*
 * Runs BrowserScan against the fixture's fake home and checks how profile folders are found and
 * named, how files are sorted into categories, and which files are left out: excluded ones,
 * dangling links and anything whose real path leaves the home. The helpers reduce reports to plain
 * names so results can be compared as lists. FirefoxLayoutTest builds a full Firefox profile root
 * with its ini files and reuses it across several roots. The last tests check removal plan text,
 * the extension scan and the browser catalogue's raw values.
 */
#include "PrivacyFixture.h"

#include "privacy/BrowserScan.h"
#include "privacy/ExtensionScan.h"
#include "privacy/PrivacyPlans.h"
#include "removal/Exclusions.h"
#include "support/TestSettings.h"

namespace {

// Keeps only the last path segment of each profile, in the order BrowserScan::profiles returns
// them, so expectations do not depend on where the fixture's home lives.
QStringList profileFolders(PrivBrowser browser)
{
    QStringList names;
    for (const QString& path : BrowserScan::profiles(browser))
        names.append(path.section(u'/', -1));
    return names;
}

// Returns a pointer into `reports`, so the caller keeps the list in a local for as long as it uses
// the result; a browser with no report gives nullptr.
const PrivBrowserReport* reportOf(const QList<PrivBrowserReport>& reports, PrivBrowser browser)
{
    for (const PrivBrowserReport& report : reports) {
        if (report.browser == browser)
            return &report;
    }
    return nullptr;
}

// Lists the raw value of each category kind in report order; for Chromium-family browsers this is
// cache, history, cookies, autofill, sessions.
QStringList kinds(const PrivBrowserReport& report)
{
    QStringList names;
    for (const PrivCategory& category : report.categories)
        names.append(category.kind.rawValue());
    return names;
}

// Adds nothing to the fixture; it only groups these tests under one name.
class BrowserScanTest : public PrivacyFixture
{
};

// Only Default and "Profile N" folders count. Guest Profile and System Profile are left out, and
// "Profile 3" is a file, not a folder. Sorting is by text, so "Profile 10" comes before "Profile
// 2" because '1' is less than '2'.
TEST_F(BrowserScanTest, ChromiumProfilesAreDefaultAndProfileFoldersSortedAsText)
{
    const QString root = QStringLiteral("Library/Application Support/Google/Chrome/");
    for (const char* folder : {"Profile 2", "Guest Profile", "Default", "Profile 10", "System Profile"})
        home.createDir(root + QString::fromUtf8(folder));
    home.createFile(root + QStringLiteral("Profile 3"));
    EXPECT_EQ(profileFolders(PrivBrowser::chrome),
              (QStringList{QStringLiteral("Default"), QStringLiteral("Profile 10"), QStringLiteral("Profile 2")}));
}

// A non-empty profile.name in Preferences wins. An empty name or unparsable JSON falls back to the
// folder name. Firefox drops everything up to the first dot, and a folder with no dot keeps its
// whole name. Opera always gets "Default", whatever the path.
TEST_F(BrowserScanTest, ProfileNamesComeFromPreferencesOrTheFolder)
{
    const QString root = home.path(QStringLiteral(".config/google-chrome"));
    chromiumProfile(QStringLiteral(".config/google-chrome/Default"), QStringLiteral("Work"));
    json(QStringLiteral(".config/google-chrome/Profile 1/Preferences"),
         {{QStringLiteral("profile"), QJsonObject{{QStringLiteral("name"), QString()}}}});
    home.createFile(QStringLiteral(".config/google-chrome/Profile 2/Preferences"), QByteArray("not json"));
    EXPECT_EQ(BrowserScan::profileName(root + QStringLiteral("/Default"), PrivBrowser::chrome), QStringLiteral("Work"));
    EXPECT_EQ(BrowserScan::profileName(root + QStringLiteral("/Profile 1"), PrivBrowser::chrome), QStringLiteral("Profile 1"));
    EXPECT_EQ(BrowserScan::profileName(root + QStringLiteral("/Profile 2"), PrivBrowser::chrome), QStringLiteral("Profile 2"));
    EXPECT_EQ(BrowserScan::profileName(QStringLiteral("/x/k3j2h1.default-release"), PrivBrowser::firefox),
              QStringLiteral("default-release"));
    EXPECT_EQ(BrowserScan::profileName(QStringLiteral("/x/plain"), PrivBrowser::firefox), QStringLiteral("plain"));
    EXPECT_EQ(BrowserScan::profileName(QStringLiteral("/x/y"), PrivBrowser::opera), QStringLiteral("Default"));
}

// The Library Firefox Profiles folder is listed whole, while the Linux root is read only through
// profiles.ini, so unlisted.folder and outside are absent. The ini accepts a relative path and an
// absolute one inside the home; the entries that climb to or name /etc do not appear.
TEST_F(BrowserScanTest, FirefoxReadsProfilesIniOnLinuxAndEveryFolderInTheTextPlace)
{
    home.createDir(QStringLiteral("Library/Application Support/Firefox/Profiles/k3j2h1.default-release"));
    home.createDir(QStringLiteral("elsewhere/abs.profile"));
    firefoxProfile(QStringLiteral(".mozilla/firefox/ab12.default-esr"));
    home.createDir(QStringLiteral(".mozilla/firefox/unlisted.folder"));
    home.createDir(QStringLiteral("outside"));
    home.createFile(QStringLiteral(".mozilla/firefox/profiles.ini"),
                    QByteArray("[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default-esr\nIsRelative=1\n"
                               "Path=ab12.default-esr\n\n[Profile1]\nName=abs\nIsRelative=0\nPath=")
                        + home.path(QStringLiteral("elsewhere/abs.profile")).toUtf8()
                        + QByteArray("\n\n[Profile2]\nIsRelative=1\nPath=../../../etc\n\n[Profile3]\nIsRelative=0\n"
                                     "Path=/etc\n"));
    // Profiles from the folder listing come first, then the ini entries in the order the file
    // lists them.
    EXPECT_EQ(profileFolders(PrivBrowser::firefox),
              (QStringList{QStringLiteral("k3j2h1.default-release"), QStringLiteral("ab12.default-esr"),
                           QStringLiteral("abs.profile")}));
}

// The profile root as Firefox ESR 153 makes it in a new home: $XDG_CONFIG_HOME/mozilla/
// firefox with profiles.ini, installs.ini, its two profiles (the install's own and
// the plain "default") and folders that are no profiles.
class FirefoxLayoutTest : public PrivacyFixture
{
protected:
    // Writes a profiles.ini that lists Profile1 before Profile0 and has General and Install
    // sections, plus an installs.ini. It adds two folders that are not profiles, an empty
    // nucovtgv.default, and the used profile with four extra 4096-byte files and an empty
    // bookmarkbackups folder.
    void firefoxRoot(const QString& root)
    {
        home.createFile(root + QStringLiteral("/profiles.ini"),
                        QByteArray("[Profile1]\nName=default\nIsRelative=1\nPath=nucovtgv.default\nDefault=1\n\n"
                                   "[Profile0]\nName=default-esr\nIsRelative=1\nPath=br1imllw.default-esr\n\n"
                                   "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
                                   "[Install3B6073811A6ABF12]\nDefault=br1imllw.default-esr\nLocked=1\n"));
        home.createFile(root + QStringLiteral("/installs.ini"),
                        QByteArray("[3B6073811A6ABF12]\nDefault=br1imllw.default-esr\nLocked=1\n"));
        home.createDir(root + QStringLiteral("/Crash Reports/events"));
        home.createDir(root + QStringLiteral("/Pending Pings"));
        home.createDir(root + QStringLiteral("/nucovtgv.default"));
        const QString used = root + QStringLiteral("/br1imllw.default-esr");
        firefoxProfile(used);
        home.createFile(used + QStringLiteral("/places.sqlite-wal"), 4096);
        home.createFile(used + QStringLiteral("/favicons.sqlite"), 4096);
        home.createFile(used + QStringLiteral("/formhistory.sqlite"), 4096);
        home.createFile(used + QStringLiteral("/sessionstore-backups/recovery.jsonlz4"), 4096);
        // Being empty, this folder is why the history category reports bookmarksUnbacked until a
        // backup file is added.
        home.createDir(used + QStringLiteral("/bookmarkbackups"));
    }

    // Scans every browser and returns a copy of Firefox's report; if there is none, the failed
    // expectation is recorded and an empty report comes back.
    PrivBrowserReport firefoxReport()
    {
        const QList<PrivBrowserReport> reports = scanBrowsers();
        const PrivBrowserReport* firefox = reportOf(reports, PrivBrowser::firefox);
        EXPECT_NE(firefox, nullptr);
        return firefox ? *firefox : PrivBrowserReport{};
    }
};

// The crash and ping folders are not profiles, but the empty nucovtgv.default still counts as one
// because profiles.ini names it.
TEST_F(FirefoxLayoutTest, ANewInstallationsProfilesAreFoundInTheConfigFolder)
{
    firefoxRoot(QStringLiteral(".config/mozilla/firefox"));
    const PrivBrowserReport firefox = firefoxReport();
    EXPECT_EQ(firefox.profiles, (QStringList{QStringLiteral("default"), QStringLiteral("default-esr")}));
    EXPECT_EQ(firefox.categories[1].files.size(), 3); // places.sqlite, its -wal and favicons.sqlite
    // Each category after history gets the counts that follow from the extra files written into
    // the used profile.
    EXPECT_EQ(firefox.categories[2].files.size(), 1);
    EXPECT_EQ(firefox.categories[3].files.size(), 1);
    EXPECT_EQ(firefox.categories[4].files.size(), 2);
}

// Each root is read through its own profiles.ini: the older one, the one under
// $XDG_CONFIG_HOME and those of the Snap and the Flatpak; a profile both name, or a
// root linked to another, is one profile.
TEST_F(FirefoxLayoutTest, EveryRootIsReadThroughItsOwnIniAndAProfileCountsOnce)
{
    // Points XDG_CONFIG_HOME at a folder inside the home, so the config root becomes
    // elsewhere/config/mozilla/firefox rather than .config.
    const QString config = QStringLiteral("elsewhere/config");
    qputenv("XDG_CONFIG_HOME", home.path(config).toUtf8());
    firefoxRoot(config + QStringLiteral("/mozilla/firefox"));
    firefoxProfile(QStringLiteral(".mozilla/firefox/ab12.default-esr"));
    // The older root's ini names ab12 by a relative path and br1imllw by an absolute path into the
    // XDG root, so br1imllw is reached from two inis.
    home.createFile(QStringLiteral(".mozilla/firefox/profiles.ini"),
                    QByteArray("[Profile0]\nIsRelative=1\nPath=ab12.default-esr\n\n[Profile1]\nIsRelative=0\nPath=")
                        + home.path(config + QStringLiteral("/mozilla/firefox/br1imllw.default-esr")).toUtf8()
                        + QByteArray("\n"));
    // The Snap root is a link to the XDG root, so every profile in it is reached a third time.
    home.createDir(QStringLiteral("snap/firefox/common/.mozilla"));
    home.createSymlink(home.path(config + QStringLiteral("/mozilla/firefox")),
                       QStringLiteral("snap/firefox/common/.mozilla/firefox"));
    firefoxProfile(QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/fp01.default-release"));
    home.createFile(QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/profiles.ini"),
                    QByteArray("[Profile0]\nIsRelative=1\nPath=fp01.default-release\n"));
    home.createDir(QStringLiteral(".config/mozilla/firefox/unread.default")); // not $XDG_CONFIG_HOME, no ini

    // Order follows the roots: the older one, then the XDG root's two profiles, then the
    // Flatpak's. Duplicates reached through the absolute path and the link are dropped.
    EXPECT_EQ(profileFolders(PrivBrowser::firefox),
              (QStringList{QStringLiteral("ab12.default-esr"), QStringLiteral("br1imllw.default-esr"),
                           QStringLiteral("nucovtgv.default"), QStringLiteral("fp01.default-release")}));
    const PrivBrowserReport firefox = firefoxReport();
    // The five are the used profile's three history files plus one each from ab12 and fp01.
    EXPECT_EQ(firefox.categories[1].files.size(), 3 + 1 + 1); // each places.sqlite once
    // Clears the variable so later tests in the process see the default config folder.
    qunsetenv("XDG_CONFIG_HOME");
}

// A profile younger than a day has an empty bookmarkbackups folder: its history row
// warns that every bookmark goes, and so does the review; with a backup the usual
// note stands.
TEST_F(FirefoxLayoutTest, HistoryWithoutABookmarkBackupSaysTheBookmarksGo)
{
    firefoxRoot(QStringLiteral(".config/mozilla/firefox"));
    PrivBrowserReport firefox = firefoxReport();
    PrivCategory history = firefox.categories[1];
    EXPECT_TRUE(history.bookmarksUnbacked);
    EXPECT_EQ(history.note(PrivBrowser::firefox), PrivDataKind::unbackedBookmarksNote());
    // Deselects cache and selects history, so the plan's first item is the history row.
    firefox.categories[0].selected = false;
    firefox.categories[1].selected = true;
    // The predicate answers false for every browser.
    const RemovalPlan plan = PrivacyPlans::browserData({firefox}, {}, [](PrivBrowser) { return false; }).plan;
    ASSERT_FALSE(plan.items.isEmpty());
    // The reason is the browser title, an em dash, the kind's title and a period, then the
    // unbacked warning.
    EXPECT_EQ(plan.items[0].reason, QStringLiteral("Firefox \u2014 Browsing history. ") + PrivDataKind::unbackedBookmarksNote());

    const QString backups = QStringLiteral(".config/mozilla/firefox/br1imllw.default-esr/bookmarkbackups/");
    home.createFile(backups + QStringLiteral("bookmarks-2026-12-15_0_dummy.jsonlz4"), QByteArray()); // empty: no backup
    home.createDir(backups + QStringLiteral("bookmarks-2026-12-14_5_x.jsonlz4"));                       // a folder: none
    EXPECT_TRUE(firefoxReport().categories[1].bookmarksUnbacked);
    // A non-empty file is the first one to count as a backup, which clears the flag.
    home.createFile(backups + QStringLiteral("bookmarks-2026-12-15_6_ZiRgYe3jnMtu6L4hlqSAgw==.jsonlz4"), 1024);
    history = firefoxReport().categories[1];
    EXPECT_FALSE(history.bookmarksUnbacked);
    // With a backup present, the note is the plain history note.
    EXPECT_EQ(history.note(PrivBrowser::firefox), PrivDataKind(PrivDataKind::history).note(PrivBrowser::firefox));
}

// Chromium 156 writes Sessions_Encrypted beside Sessions.
TEST_F(BrowserScanTest, ChromiumsEncryptedSessionIsAnOpenTabsFile)
{
    chromiumProfile(QStringLiteral(".config/chromium/Default"));
    // Two 4096-byte files inside Sessions_Encrypted; the category lists the folder once, next to
    // Sessions.
    home.createFile(QStringLiteral(".config/chromium/Default/Sessions_Encrypted/Session_13409913600000000"), 4096);
    home.createFile(QStringLiteral(".config/chromium/Default/Sessions_Encrypted/Tabs_13409913600000000"), 4096);
    const QList<PrivBrowserReport> reports = scanBrowsers();
    const PrivBrowserReport* chromium = reportOf(reports, PrivBrowser::chromium);
    ASSERT_NE(chromium, nullptr);
    // The sessions category is taken as the last one; the ASSERT stops the test if that does not
    // hold.
    const PrivCategory& sessions = chromium->categories.last();
    ASSERT_EQ(sessions.kind, PrivDataKind(PrivDataKind::sessions));
    QStringList names;
    for (const PrivFile& file : sessions.files)
        names.append(file.path.section(u'/', -1));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Sessions"), QStringLiteral("Sessions_Encrypted")}));
    // The 3 * 4096 is the two files in Sessions_Encrypted plus 4096 under Sessions.
    EXPECT_EQ(sessions.size(), 3 * 4096);
}

TEST_F(BrowserScanTest, ScanFindsChromiumAndFirefoxDataInTextAndLinuxPlaces)
{
    chromiumProfile(QStringLiteral("Library/Application Support/Google/Chrome/Default"));
    chromiumProfile(QStringLiteral(".config/BraveSoftware/Brave-Browser/Default"), QStringLiteral("Personal"));
    // ShaderCache sits at the browser root, not inside a profile, yet it lands in the cache
    // category.
    home.createFile(QStringLiteral(".config/BraveSoftware/Brave-Browser/ShaderCache/data_0"), 4096);
    home.createFile(QStringLiteral(".cache/BraveSoftware/Brave-Browser/Default/Cache/Cache_Data/f_0001"), 16384);
    firefoxProfile(QStringLiteral(".mozilla/firefox/ab12.default-esr"));
    home.createFile(QStringLiteral(".mozilla/firefox/profiles.ini"),
                    QByteArray("[Profile0]\nIsRelative=1\nPath=ab12.default-esr\n"));
    home.createFile(QStringLiteral(".cache/mozilla/firefox/ab12.default-esr/cache2/entries/A"), 4096);

    const QList<PrivBrowserReport> reports = scanBrowsers();
    // Chrome is found through its Library place, while Brave and Firefox are found through Linux
    // places.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].browser, PrivBrowser::chrome);
    EXPECT_EQ(reports[1].browser, PrivBrowser::brave);
    EXPECT_EQ(reports[2].browser, PrivBrowser::firefox);

    const PrivBrowserReport& brave = reports[1];
    EXPECT_EQ(brave.profiles, QStringList{QStringLiteral("Personal")});
    EXPECT_EQ(kinds(brave), (QStringList{QStringLiteral("cache"), QStringLiteral("history"), QStringLiteral("cookies"),
                                         QStringLiteral("autofill"), QStringLiteral("sessions")}));
    QStringList cache;
    for (const PrivFile& file : brave.categories[0].files)
        cache.append(file.path.mid(home.path().size() + 1));
    // The profile's Code Cache comes first, then the profile's folder under .cache, then the
    // root-level ShaderCache.
    EXPECT_EQ(cache, (QStringList{QStringLiteral(".config/BraveSoftware/Brave-Browser/Default/Code Cache"),
                                  QStringLiteral(".cache/BraveSoftware/Brave-Browser/Default"),
                                  QStringLiteral(".config/BraveSoftware/Brave-Browser/ShaderCache")}));
    // Only cache starts selected, so the selected size equals the cache size and the total, which
    // includes history and the rest, is larger.
    EXPECT_TRUE(brave.categories[0].selected);
    EXPECT_FALSE(brave.categories[1].selected);
    EXPECT_EQ(brave.selectedSize(), brave.categories[0].size());
    EXPECT_GT(brave.total(), brave.selectedSize());
    // No desktop entry was written for Brave, so it has no app path.
    EXPECT_FALSE(brave.appPath.has_value());
    EXPECT_TRUE(brave.expanded);

    const PrivBrowserReport& firefox = reports[2];
    EXPECT_EQ(firefox.profiles, QStringList{QStringLiteral("default-esr")});
    ASSERT_EQ(firefox.categories[0].files.size(), 2); // startupCache and the cache folder's profile entry
    ASSERT_EQ(firefox.categories[1].files.size(), 1);
    EXPECT_TRUE(firefox.categories[1].files[0].path.endsWith(QLatin1String("places.sqlite")));
}

// A desktop entry under ~/.local/share/applications is enough for Edge to get a report. The empty
// Opera folder in Library gives no report.
TEST_F(BrowserScanTest, InstalledBrowserWithoutDataHasFiveEmptyCategories)
{
    home.createFile(QStringLiteral(".local/share/applications/microsoft-edge.desktop"), QByteArray("[Desktop Entry]\n"));
    home.createDir(QStringLiteral("Library/Application Support/com.operasoftware.Opera"));
    const QList<PrivBrowserReport> reports = scanBrowsers();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].browser, PrivBrowser::edge);
    EXPECT_TRUE(reports[0].appPath.has_value());
    EXPECT_TRUE(reports[0].profiles.isEmpty());
    EXPECT_EQ(reports[0].categories.size(), 5);
    EXPECT_EQ(reports[0].total(), 0);
}

// Safari has a sixth category for downloads, a single "Default" profile and a fixed cookie file,
// counted under categories[2].
TEST_F(BrowserScanTest, SafariKeepsItsDownloadsCategoryAndFixedCookieFiles)
{
    home.createFile(QStringLiteral("Library/Safari/History.db"), 4096);
    home.createFile(QStringLiteral("Library/Cookies/Cookies.binarycookies"), 4096);
    const QList<PrivBrowserReport> reports = scanBrowsers();
    const PrivBrowserReport* safari = reportOf(reports, PrivBrowser::safari);
    ASSERT_NE(safari, nullptr);
    EXPECT_EQ(safari->categories.size(), 6);
    EXPECT_EQ(safari->profiles, QStringList{QStringLiteral("Default")});
    EXPECT_FALSE(safari->needsFDA);
    EXPECT_EQ(safari->categories[2].files.size(), 1);
}

// History is excluded and Top Sites is a link to a missing file, so the history category ends up
// empty.
TEST_F(BrowserScanTest, ExcludedAndDanglingFilesAreLeftOut)
{
    chromiumProfile(QStringLiteral(".config/google-chrome/Default"));
    testSettings().exclusions.add(home.path(QStringLiteral(".config/google-chrome/Default/History")));
    home.createSymlink(home.path(QStringLiteral("missing")), QStringLiteral(".config/google-chrome/Default/Top Sites"));
    const QList<PrivBrowserReport> reports = scanBrowsers();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].categories[1].files.isEmpty());
    // testSettings is shared across tests, so the exclusion is removed here.
    testSettings().exclusions.remove(home.path(QStringLiteral(".config/google-chrome/Default/History")));
}

// Debian's Chromium and the Snap's are one browser; Chrome's beta and unstable
// channels are Chrome's profiles; none of them is mistaken for the other.
TEST_F(BrowserScanTest, ChromiumIsABrowserOfItsOwnInDebianAndSnapPlaces)
{
    // Chrome's beta and unstable channels join Chrome's report. The Debian and Snap Chromium
    // places form one Chromium report, listed in that order.
    chromiumProfile(QStringLiteral(".config/chromium/Default"), QStringLiteral("Work"));
    home.createFile(QStringLiteral(".cache/chromium/Default/Cache/Cache_Data/f_0001"), 16384);
    chromiumProfile(QStringLiteral("snap/chromium/common/chromium/Default"), QStringLiteral("Snap"));
    home.createFile(QStringLiteral("snap/chromium/common/.cache/chromium/Default/Cache/Cache_Data/f_0002"), 8192);
    chromiumProfile(QStringLiteral(".config/google-chrome-beta/Default"), QStringLiteral("Beta"));
    chromiumProfile(QStringLiteral(".config/google-chrome-unstable/Profile 1"), QStringLiteral("Dev"));

    const QList<PrivBrowserReport> reports = scanBrowsers();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].browser, PrivBrowser::chrome);
    EXPECT_EQ(reports[0].profiles, (QStringList{QStringLiteral("Beta"), QStringLiteral("Dev")}));
    const PrivBrowserReport& chromium = reports[1];
    EXPECT_EQ(chromium.browser, PrivBrowser::chromium);
    EXPECT_EQ(chromium.browser.title(), QStringLiteral("Chromium"));
    EXPECT_EQ(chromium.profiles, (QStringList{QStringLiteral("Work"), QStringLiteral("Snap")}));
    EXPECT_EQ(kinds(chromium), (QStringList{QStringLiteral("cache"), QStringLiteral("history"), QStringLiteral("cookies"),
                                            QStringLiteral("autofill"), QStringLiteral("sessions")}));
    QStringList cache;
    for (const PrivFile& file : chromium.categories[0].files)
        cache.append(file.path.mid(home.path().size() + 1));
    // The profiles' Code Cache folders come first, in profile order, then each place's .cache
    // profile folder.
    EXPECT_EQ(cache, (QStringList{QStringLiteral(".config/chromium/Default/Code Cache"),
                                  QStringLiteral("snap/chromium/common/chromium/Default/Code Cache"),
                                  QStringLiteral(".cache/chromium/Default"),
                                  QStringLiteral("snap/chromium/common/.cache/chromium/Default")}));
    EXPECT_EQ(chromium.categories[1].files.size(), 2); // one History per profile
}

// A Linux browser folder whose real path leaves the home folder is not read.
TEST_F(BrowserScanTest, ChromiumPlacesLinkedOutOfTheHomeAreNotRead)
{
    // The Chromium data root in the Snap and the Chromium cache root are links to a folder outside
    // the home.
    TestDir outside;
    outside.createFile(QStringLiteral("chromium/Default/History"), 4096);
    outside.createFile(QStringLiteral("cache/Default/Cache/f"), 4096);
    home.createDir(QStringLiteral("snap/chromium/common"));
    home.createSymlink(outside.path(QStringLiteral("chromium")), QStringLiteral("snap/chromium/common/chromium"));
    home.createSymlink(outside.path(QStringLiteral("cache")), QStringLiteral(".cache/chromium"));
    home.createFile(QStringLiteral(".local/share/applications/chromium.desktop"), QByteArray("[Desktop Entry]\n"));

    // The desktop entry still gives Chromium a report, but with no profiles and a total of zero.
    const QList<PrivBrowserReport> reports = scanBrowsers();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].browser, PrivBrowser::chromium);
    EXPECT_TRUE(reports[0].profiles.isEmpty());
    EXPECT_EQ(reports[0].total(), 0);
}

// A profile, a folder inside one, an extensions folder, a data folder and a cache
// folder linked to a place outside the home folder: nothing there is offered, so no
// removal can reach it.
TEST_F(BrowserScanTest, LinksOutOfTheHomeFolderOfferNothing)
{
    TestDir outside;
    outside.createFile(QStringLiteral("data/History"), 4096);
    outside.createFile(QStringLiteral("data/Cookies"), 4096);
    outside.createFile(QStringLiteral("data/Network/Cookies"), 4096);
    outside.createFile(QStringLiteral("data/Code Cache/js/a"), 4096);
    outside.createFile(QStringLiteral("data/Extensions/abcd/1.0/manifest.json"), QByteArray(R"({"name":"Planted"})"));
    const QString data = outside.path(QStringLiteral("data"));
    chromiumProfile(QStringLiteral(".config/google-chrome/Default"));
    // Profile 1 is wholly a link outside the home; Profile 2 is a real folder whose Network and
    // Extensions subfolders are links outside it.
    home.createSymlink(data, QStringLiteral(".config/google-chrome/Profile 1"));
    home.createFile(QStringLiteral(".config/google-chrome/Profile 2/History"), 4096);
    home.createSymlink(data + QStringLiteral("/Network"), QStringLiteral(".config/google-chrome/Profile 2/Network"));
    home.createSymlink(data + QStringLiteral("/Extensions"), QStringLiteral(".config/google-chrome/Profile 2/Extensions"));
    // The cache root and Brave's whole data root also point outside the home, so Brave gets no
    // report.
    home.createSymlink(data, QStringLiteral(".cache/google-chrome"));
    home.createSymlink(data, QStringLiteral(".config/BraveSoftware/Brave-Browser"));

    const QList<PrivBrowserReport> reports = BrowserScan::scan(testSettings().exclusions);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].browser, PrivBrowser::chrome);
    EXPECT_EQ(profileFolders(PrivBrowser::chrome), (QStringList{QStringLiteral("Default"), QStringLiteral("Profile 2")}));
    // Adds a trailing slash so that a sibling folder sharing the home's name as a prefix would
    // fail the check.
    const QString realHome = QFileInfo(home.path()).canonicalFilePath() + u'/';
    int offered = 0;
    for (const PrivCategory& category : reports[0].categories) {
        for (const PrivFile& file : category.files) {
            EXPECT_TRUE(QFileInfo(file.path).canonicalFilePath().startsWith(realHome)) << file.path.toStdString();
            ++offered;
        }
    }
    EXPECT_EQ(offered, 6); // Default's five kinds and Profile 2's history
    // The planted manifest is reachable only through a link, so the extension scan finds nothing.
    EXPECT_TRUE(ExtensionScan::scan(testSettings().exclusions).isEmpty());
}

// The catalogue holds nine browsers with Chromium right after Chrome. fromRawValue matches case
// exactly, so "Edge" yields a false value.
TEST(PrivCatalogue, RawValuesAreExact)
{
    EXPECT_EQ(PrivBrowser::allCases().size(), 9);
    EXPECT_EQ(PrivBrowser::allCases().indexOf(PrivBrowser::chromium), PrivBrowser::allCases().indexOf(PrivBrowser::chrome) + 1);
    EXPECT_EQ(PrivBrowser::fromRawValue(QStringLiteral("chromium")), PrivBrowser(PrivBrowser::chromium));
    EXPECT_EQ(PrivBrowser::fromRawValue(QStringLiteral("chrome")), PrivBrowser(PrivBrowser::chrome));
    EXPECT_EQ(PrivBrowser::fromRawValue(QStringLiteral("edge")), PrivBrowser(PrivBrowser::edge));
    EXPECT_FALSE(PrivBrowser::fromRawValue(QStringLiteral("Edge")));
    EXPECT_EQ(PrivBrowser(PrivBrowser::arc).title(), QStringLiteral("Arc"));
    EXPECT_EQ(PrivDataKind(PrivDataKind::autofill).title(), QStringLiteral("Autofill & form data"));
    EXPECT_TRUE(PrivDataKind(PrivDataKind::history).note(PrivBrowser::firefox).startsWith(QLatin1String("Warning")));
}

} // namespace
