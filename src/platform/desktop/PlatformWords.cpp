/*
 * Returns fixed user-facing English texts, building each from literals on every call. Only a few
 * functions fill in arguments, through QString::arg or a join. The functions share no state, so
 * they may be called in any order.
 */
#include "platform/desktop/PlatformWords.h"

// The Linux forms. A build for another platform brings its own file.
namespace PlatformWords {

QString scanningYourComputer()
{
    return QStringLiteral("Scanning your computer\u2026");
}

QString thisComputer()
{
    return QStringLiteral("This Computer");
}

QString moreRoomToBreathe()
{
    return QStringLiteral("Your computer has a little more room to breathe.");
}

QString whatStartsWithYourComputer()
{
    return QStringLiteral("what starts with your computer");
}

QString noWiFiInterface()
{
    return QStringLiteral("This computer has no Wi\u2011Fi interface.");
}

QString speedToolMissing()
{
    return QStringLiteral("networkQuality isn't available on this computer.");
}

QString networksToForget()
{
    return QStringLiteral("These networks will be removed from this computer's saved list:");
}

QString unknownModel()
{
    return QStringLiteral("Computer");
}

QString systemVersionLabel()
{
    return QStringLiteral("System");
}

QString needsNewerSystem()
{
    return QStringLiteral("Newer versions need a newer system");
}

QString needsOtherSystem()
{
    return QStringLiteral("Newer versions need a different system");
}

QString freeUpRamText()
{
    // The two adjacent literals are joined into one string. The space that separates the words
    // sits at the end of the first part.
    return QStringLiteral("Clears inactive memory. Linux manages RAM well on its own, so use this only when things "
                          "feel stuck.");
}

QString searchIndexTitle()
{
    return QStringLiteral("Rebuild File Search Index");
}

QString searchIndexText()
{
    return QStringLiteral("Rebuilds the locate database when file searches miss files. Takes a while to finish in "
                          "the background.");
}

QString appMenuCacheTitle()
{
    return QStringLiteral("Rebuild Application Menu Cache");
}

// update-desktop-database reads the applications' menu entries for the file types
// each one opens.
QString appMenuCacheText()
{
    return QStringLiteral("Rebuilds the list of which apps open which file types from the applications' menu "
                          "entries. Fixes apps missing from \"Open With\" and wrong default apps.");
}

QString showInFolder()
{
    return QStringLiteral("Show in Folder");
}

QString showFilesInFolder(const QString& name)
{
    // `name` goes in as given, and arg makes one pass, so a "%2" inside it is not replaced again.
    // "a.jpg" gives "Show a.jpg and the other files in their folder".
    return QStringLiteral("Show %1 and the other files in their folder").arg(name);
}

QString thumbnailCache()
{
    return QStringLiteral("Thumbnail cache");
}

QString resetThumbnailCache()
{
    return QStringLiteral("Reset the thumbnail cache?");
}

QString thumbnailCacheWasReset()
{
    return QStringLiteral("Thumbnail cache reset. Thumbnails will be rebuilt as you browse.");
}

QString thumbnailToolRun()
{
    return QStringLiteral("Brimstack will run \u201Cqlmanage -r cache\u201D. All stored thumbnails are discarded and "
                          "rebuilt as you browse files. Your files are not touched.");
}

QString scanningShellAndThumbnails()
{
    return QStringLiteral("Shell history and thumbnail cache\u2026");
}

QString passwordOnce()
{
    return QStringLiteral("You'll be asked for your password once because some items belong to the system.");
}

QString passwordOnceTip()
{
    return QStringLiteral("System-owned: you'll be asked for your password once");
}

QString wifiPasswordNote()
{
    return QStringLiteral("Forgetting a network needs an administrator password; you'll be asked for it.");
}

// Saved networks live in NetworkManager on this computer alone: no keychain
// carries them to other devices.
QString forgetNetworksTail()
{
    return QStringLiteral("You'll need the password to join them again. You'll be asked for an administrator "
                          "password.");
}

QString openAtLoginToggle()
{
    return QStringLiteral("Open Brimstack when I log in (tray monitor)");
}

QString thermalSource()
{
    return QStringLiteral("Thermal state from the kernel's thermal zones");
}

QString needsAccessNotice()
{
    return QStringLiteral("Some folders need read access to be scanned.");
}

QString limitedAccessNotice()
{
    return QStringLiteral("Give Brimstack read access to scan Mail, Trash and backups.");
}

QString accessOn()
{
    return QStringLiteral("Brimstack reads every folder your account can read.");
}

QString accessOff()
{
    return QStringLiteral("Some folders can't be read \u2014 Mail, Safari, Trash and backups can't be scanned.");
}

QString locationNeedsAccess()
{
    return QStringLiteral("Needs read access to scan this location");
}

QString couldNotRemoveApp(const QString& app)
{
    // "Notes" gives "Notes could not be removed. Try quitting it first, …"; the app name is the
    // only part that varies.
    return QStringLiteral("%1 could not be removed. Try quitting it first, or check that your account may change "
                          "its folder.")
        .arg(app);
}

QString recentUnreadable()
{
    return QStringLiteral("Recent-item lists can't be read: your account has no read access to them.");
}

// On Linux the shared list is ~/.local/share/recently-used.xbel.
QString recentListsNote()
{
    return QStringLiteral("These lists feed your file manager's Recent view and the Open Recent menus of apps. "
                          "Your files are never touched.");
}

QString recentItemsReason()
{
    // The text begins with ": " because it is appended directly after a subject the caller
    // supplies.
    return QStringLiteral(": the list your file manager shows under Recent and in Open dialogs. Only the list is "
                          "removed \u2014 the documents, apps and servers themselves are untouched. A fresh list "
                          "starts as you open files.");
}

// The permissions come from the desktop portal's permission store.
QString permissionsNote()
{
    return QStringLiteral("Read-only. Change permissions in your desktop's settings \u2014 Brimstack never edits the "
                          "permission store. Some desktops keep screen-sharing approvals elsewhere, so that list "
                          "may be incomplete.");
}

QString permissionsLocked()
{
    return QStringLiteral("Your desktop keeps app permissions in its permission store, which Brimstack can't read "
                          "here. Your desktop's privacy settings show which apps are allowed.");
}

// Startup & Security reads the autostart entries; systemd user units are not among them.
QString loginItemsNote()
{
    // The command is quoted with curly quotes so it reads as something to type, kept apart from
    // the sentence.
    return QStringLiteral("Apps that start as systemd user services are not listed here; \u201Csystemctl --user\u201D "
                          "shows them.");
}

QString similarPhotosText()
{
    return QStringLiteral("Brimstack looks at what's in each picture, not just the file, to find bursts, retakes "
                          "and resized copies. The best shot of each group is kept.");
}

QString similarPhotosAnalysis()
{
    return QStringLiteral("Groups look-alike shots, analysed on this computer");
}

// Here the list holds AppImages, which carry no feed Brimstack reads, and
// Homebrew has formulae alone.
QString updaterText()
{
    return QStringLiteral("Brimstack lists the AppImages in your app folders with their versions and checks "
                          "Homebrew for newer formulae. Nothing is installed without you.");
}

QStringList updaterBullets()
{
    // Two bullets, returned in the order they are shown.
    return {QStringLiteral("Your AppImages and their versions in one place"),
            QStringLiteral("Homebrew formulae, upgraded on request")};
}

QString noAppsToCheck()
{
    return QStringLiteral("no AppImages in your app folders");
}

QString speedTestText()
{
    return QStringLiteral("Measures your connection with the networkQuality tool where it is installed; Linux does "
                          "not ship it. Takes 20\u201345 seconds and uses some data.");
}

// Here the check is the package database: which package installed the entry's
// program, and whether its files are still as the package shipped them.
QString startupIntroText()
{
    return QStringLiteral("Adware and leftovers from old apps often hide as autostart entries. Brimstack checks which "
                          "package installed each one and flags anything unsigned, orphaned or matching known "
                          "adware.");
}

QString startupCheckBullet()
{
    return QStringLiteral("Package ownership verification");
}

QString startupScanningDetail()
{
    return QStringLiteral("Checking which package installed each entry");
}

// Nothing here is signed by its developer: what vouches for an entry is the
// package that installed it.
QString startupVerdictNote()
{
    return QStringLiteral("Items installed by your system's packages are normally fine.");
}

QString userStartupHeading()
{
    return QStringLiteral("Your autostart entries");
}

QString systemStartupHeading()
{
    return QStringLiteral("System-wide autostart entries");
}

QString noBrowserExtensions()
{
    return QStringLiteral("No Chromium or Firefox extensions found.");
}

// An app's files in ~/.config, ~/.local/share, ~/.cache and ~/.local/state: there
// is no Library folder here. The footprint report keeps the other platform's word.
QString yourAppData()
{
    return QStringLiteral("Your app data");
}

// The apps listed here are AppImages, deleted rather than dragged anywhere, and
// what they leave behind is in the XDG folders, the menu and autostart.
QString appLeftovers()
{
    return QStringLiteral("Deleting an app leaves its settings, caches, menu entries and autostart entries behind.");
}

QString screenCleaningText()
{
    // The two durations are fixed in this text and are not read from any setting here.
    return QStringLiteral("Turns every display black and ignores the keyboard and touchpad so you can wipe them. Hold "
                          "Esc for 2 seconds to exit; it ends on its own after 60 seconds.");
}

QString alwaysProtected(const QStringList& systemFolders)
{
    // The folders are joined with ", " into %1. {"/usr", "/etc"} gives "Always protected: /usr,
    // /etc, your home folder, …".
    return QStringLiteral("Always protected: %1, your home folder, Desktop, Documents, Downloads and other "
                          "top-level folders, and Brimstack itself.")
        .arg(systemFolders.join(QStringLiteral(", ")));
}

QString noAppsListed(const QStringList& folders)
{
    // The copy is taken because takeLast changes the list, and the caller's list is const.
    QStringList named = folders;
    // With {"~/Applications", "~/bin", "~/AppImages"}, last becomes "~/AppImages" and named keeps
    // the first two.
    const QString last = named.isEmpty() ? QString() : named.takeLast();
    // That example gives "~/Applications, ~/bin or ~/AppImages". A single folder leaves named
    // empty and is used alone, so no "or" appears.
    const QString list = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    return QStringLiteral("No AppImages found in %1, the folders Brimstack lists apps from. Apps installed as "
                          "Debian packages are removed with your package manager.")
        .arg(list);
}

QString noSystemReport()
{
    return QStringLiteral("Linux has no System Information report.");
}

QString noLocalSnapshots()
{
    // MaintenanceCommands::of returns this text as the unavailable reason of the "snapshots" task,
    // so that task runs nothing.
    return QStringLiteral("There are no local Time Machine snapshots on Linux.");
}

QString noLoginItemsPage()
{
    // The sentence points to the autostart entries that the same page lists below it.
    return QStringLiteral("Linux has no Login Items page: the desktop's autostart entries are listed below.");
}

} // namespace PlatformWords
