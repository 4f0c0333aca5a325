/*
 * Pins user-facing texts from several screens to their Linux wording. One table pairs each place
 * in the interface with the text it shows and the text expected. It also checks that no shown text
 * contains any fragment from a list of words tied to the other platform's texts. A second test
 * checks that every protected folder the settings name is one the protection rules lock. Tasks are
 * found by id, and the uninstaller's reason comes from a plan built with no version.
 */
#include "performance/Performance.h"
#include "platform/desktop/PlatformWords.h"
#include "removal/Protection.h"
#include "startup/StartupItem.h"
#include "uninstaller/Footprint.h"
#include "uninstaller/UninstallPlan.h"

#include <gtest/gtest.h>

namespace {

// Returns the task whose id matches. When none does, it records a failure and returns the first
// task, so the row then fails on its text rather than stopping the table.
const MaintenanceTask& task(const QString& id)
{
    for (const MaintenanceTask& found : Performance::tasks()) {
        if (found.id == id)
            return found;
    }
    ADD_FAILURE() << "no task " << id.toStdString();
    return Performance::tasks().first();
}

// Builds a plan from facts whose version field is empty, so the first item's reason shows how an
// app with no known version is described. value(0) gives an empty item if the plan has none.
QString appReasonWithoutVersion()
{
    UninstallPlan::Facts facts;
    facts.app = {QStringLiteral("/home/u/Applications/TestApp.AppImage"), QStringLiteral("TestApp"),
                 QStringLiteral("testapp"), QString(), 4096, {}};
    return UninstallPlan::build(facts).items.value(0).reason;
}

// The texts that told a Linux user about the Mac, as a Linux user reads them now.
TEST(LinuxWordsTest, TextsSayWhatBrimstackDoesHere)
{
    // where labels a failing row. shown is computed while the table is built, so every text is
    // produced before any comparison.
    const struct
    {
        const char* where;
        QString shown;
        QString expected;
    } rows[] = {
        {"Performance: the index row", task(QStringLiteral("spotlight")).title,
         QStringLiteral("Rebuild File Search Index")},
        {"Performance: the index row's line", task(QStringLiteral("spotlight")).detail,
         QStringLiteral("Rebuilds the locate database when file searches miss files. Takes a while to finish in the "
                        "background.")},
        {"Performance: the menu cache row", task(QStringLiteral("launchservices")).title,
         QStringLiteral("Rebuild Application Menu Cache")},
        {"Performance: the menu cache row's line", task(QStringLiteral("launchservices")).detail,
         QStringLiteral("Rebuilds the list of which apps open which file types from the applications' menu "
                        "entries. Fixes apps missing from \"Open With\" and wrong default apps.")},
        {"Similar Photos: the intro", PlatformWords::similarPhotosText(),
         QStringLiteral("Brimstack looks at what's in each picture, not just the file, to find bursts, retakes and "
                        "resized copies. The best shot of each group is kept.")},
        {"Similar Photos: the first bullet", PlatformWords::similarPhotosAnalysis(),
         QStringLiteral("Groups look-alike shots, analysed on this computer")},
        {"App Updater: the intro", PlatformWords::updaterText(),
         QStringLiteral("Brimstack lists the AppImages in your app folders with their versions and checks Homebrew "
                        "for newer formulae. Nothing is installed without you.")},
        {"App Updater: the bullets", PlatformWords::updaterBullets().join(u'|'),
         QStringLiteral("Your AppImages and their versions in one place|Homebrew formulae, upgraded on request")},
        {"Battery & Hardware: the speed card", PlatformWords::speedTestText(),
         QStringLiteral("Measures your connection with the networkQuality tool where it is installed; Linux does not "
                        "ship it. Takes 20\u201345 seconds and uses some data.")},
        {"Startup: the intro", PlatformWords::startupIntroText(),
         QStringLiteral("Adware and leftovers from old apps often hide as autostart entries. Brimstack checks which "
                        "package installed each one and flags anything unsigned, orphaned or matching known adware.")},
        {"Startup: the intro's first bullet", PlatformWords::startupCheckBullet(),
         QStringLiteral("Package ownership verification")},
        {"Startup: while it scans", PlatformWords::startupScanningDetail(),
         QStringLiteral("Checking which package installed each entry")},
        {"Startup: the header's line", PlatformWords::startupVerdictNote(),
         QStringLiteral("Items installed by your system's packages are normally fine.")},
        {"Startup: the user's heading", StartupItem::rawValue(StartupItem::Scope::user),
         QStringLiteral("Your autostart entries")},
        {"Startup: the system's heading", StartupItem::rawValue(StartupItem::Scope::systemAgent),
         QStringLiteral("System-wide autostart entries")},
        {"Settings: the protected folders", PlatformWords::alwaysProtected(Protection::systemFolders()),
         QStringLiteral("Always protected: /usr, /bin, /sbin, /etc, /boot, /dev, /proc, /sys, /run, /var, /opt, /srv, "
                        "/lib, /lib32, /lib64, /libx32, /snap, your home folder, Desktop, Documents, Downloads and "
                        "other top-level folders, and Brimstack itself.")},
        {"Privacy: no extensions", PlatformWords::noBrowserExtensions(),
         QStringLiteral("No Chromium or Firefox extensions found.")},
        {"Uninstaller: the app's files in ~/.config, ~/.local/share and ~/.cache",
         Footprint::shownLabel(Footprint::Kind::userFile), QStringLiteral("Your app data")},
        {"Uninstaller: what an app leaves", PlatformWords::appLeftovers(),
         QStringLiteral("Deleting an app leaves its settings, caches, menu entries and autostart entries behind.")},
        {"Battery & Hardware: screen cleaning", PlatformWords::screenCleaningText(),
         QStringLiteral("Turns every display black and ignores the keyboard and touchpad so you can wipe them. Hold "
                        "Esc for 2 seconds to exit; it ends on its own after 60 seconds.")},
        {"Uninstaller: an app of no known version", appReasonWithoutVersion(),
         QStringLiteral("The TestApp app itself.")},
        {"Uninstaller: the empty list",
         PlatformWords::noAppsListed({QStringLiteral("/Applications"), QStringLiteral("~/Applications"),
                                      QStringLiteral("~/AppImages"), QStringLiteral("~/.local/bin")}),
         QStringLiteral("No AppImages found in /Applications, ~/Applications, ~/AppImages or ~/.local/bin, the "
                        "folders Brimstack lists apps from. Apps installed as Debian packages are removed with your "
                        "package manager.")},
    };
    // Each fragment is matched as a substring, so a short one also matches inside longer words.
    // "()" and "version )" catch texts built around an empty value.
    const QStringList macWords = {
        QStringLiteral("Spotlight"), QStringLiteral("Launch Services"), QStringLiteral("Vision"),
        QStringLiteral("Photos library"), QStringLiteral("Sparkle"), QStringLiteral("App Store"),
        QStringLiteral("Apple"), QStringLiteral("cask"), QStringLiteral("launch agent"), QStringLiteral("/System"),
        QStringLiteral("Safari"), QStringLiteral("Mac"), QStringLiteral("()"), QStringLiteral("version )"),
        QStringLiteral("Library"), QStringLiteral("signature"), QStringLiteral("who signed"),
        QStringLiteral("trackpad"), QStringLiteral("known developers"), QStringLiteral("Dragging"),
        QStringLiteral("background services"),
    };
    for (const auto& row : rows) {
        // A row can fail more than once: for differing from its expected text, and again for each
        // foreign fragment it contains.
        EXPECT_EQ(row.shown, row.expected) << row.where;
        for (const QString& word : macWords)
            EXPECT_FALSE(row.shown.contains(word)) << row.where << " says " << word.toStdString();
    }
}

// Every folder the settings name is one the rules hold, and the Mac's own are not named.
TEST(LinuxWordsTest, TheProtectedFoldersNamedAreTheOnesHeld)
{
    // The same list feeds the settings text through alwaysProtected in the table above and is
    // checked here against lockedPrefixes, so what is named and what is locked cannot drift apart.
    const QStringList named = Protection::systemFolders();
    ASSERT_FALSE(named.isEmpty());
    for (const QString& folder : named) {
        EXPECT_TRUE(Protection::lockedPrefixes().contains(folder)) << folder.toStdString();
        // A path below each folder is checked too, so the lock must cover the folder's contents
        // and not only the folder itself.
        EXPECT_TRUE(Protection::isLocked(folder + QStringLiteral("/anything"))) << folder.toStdString();
    }
    // These Linux folders must be named, so a list of another platform's folders could not pass
    // the loop above.
    for (const QString& folder : {QStringLiteral("/etc"), QStringLiteral("/var"), QStringLiteral("/opt")})
        EXPECT_TRUE(named.contains(folder)) << folder.toStdString();
    EXPECT_FALSE(named.contains(QStringLiteral("/System")));
}

} // namespace
