#pragma once

#include <QString>
#include <QStringList>

// Every text the user sees that names the machine or a service of its desktop, in
// the words of the platform Brimstack runs on. On Linux the Mac is "your
// computer", the Finder is the file manager's folder, the Quick Look cache is the
// thumbnail cache, the password prompt is polkit's, the menu bar is the tray and
// Full Disk Access is the account's own read access. Texts that name a macOS-only
// thing Brimstack searches for on purpose (Xcode, Mail, Safari, the App Store,
// Time Machine, Spotlight, networkQuality) stay where they are, and so do
// command-line outputs and stored files. Each function names the text it stands
// for.
namespace PlatformWords {

// The machine ("Mac").
QString scanningYourComputer();      // "Scanning your Mac…"
QString thisComputer();              // "This Mac": the hardware card's title
QString moreRoomToBreathe();         // "Your Mac has a little more room to breathe."
QString whatStartsWithYourComputer(); // "what starts with your Mac"
QString noWiFiInterface();           // "This Mac has no Wi‑Fi interface."
QString speedToolMissing();          // "networkQuality isn't available on this Mac."
QString networksToForget();          // "These networks will be removed from this Mac's saved list:"
QString unknownModel();              // "Mac": the model's name when none is known
QString systemVersionLabel();        // "macOS": the row of the system's version
QString needsNewerSystem();          // "Newer versions need a newer macOS"
QString needsOtherSystem();          // "Newer versions need a different macOS"
QString freeUpRamText();             // "Clears inactive memory. macOS manages RAM well on its own, …"

// The maintenance tasks that rebuild the desktop's indexes.
QString searchIndexTitle();   // "Reindex Spotlight"
QString searchIndexText();    // "Rebuilds the search index when Spotlight misses files. …"
QString appMenuCacheTitle();  // "Rebuild Launch Services"
QString appMenuCacheText();   // "Fixes duplicate entries in the "Open With" menu and wrong default apps."

// The file manager ("Finder").
QString showInFolder();                         // "Show in Finder", "Reveal in Finder"
QString showFilesInFolder(const QString& name); // "Show NAME and the other files in Finder"

// Preview thumbnails ("Quick Look").
QString thumbnailCache();        // "Quick Look thumbnail cache"
QString resetThumbnailCache();   // "Reset the Quick Look thumbnail cache?"
QString thumbnailCacheWasReset(); // "Quick Look thumbnail cache reset. …"
QString thumbnailToolRun();      // "Brimstack will run “qlmanage -r cache”. All stored Quick Look thumbnails …"
QString scanningShellAndThumbnails(); // "Shell history and Quick Look cache…"

// The administrator password prompt ("macOS will ask…").
QString passwordOnce();           // "macOS will ask for your password once because some items belong to the system."
QString passwordOnceTip();        // "System-owned: macOS will ask for your password once"
QString wifiPasswordNote();       // "Forgetting a network needs an administrator password; macOS asks for it."
QString forgetNetworksTail();     // "You'll need the password… If iCloud Keychain syncs Wi‑Fi… macOS will ask…"

// The tray ("menu bar").
QString openAtLoginToggle();      // "Open Brimstack when I log in (menu bar monitor)"

// Where the thermal badge's state comes from ("Thermal state reported by macOS").
QString thermalSource();

// Read access ("Full Disk Access") and the desktop's settings ("System Settings").
QString needsAccessNotice();      // "Some folders need Full Disk Access to be scanned."
QString limitedAccessNotice();    // "Give Brimstack Full Disk Access to scan Mail, Trash and backups."
QString accessOn();               // "Full Disk Access is on."
QString accessOff();              // "Full Disk Access is off — Mail, Safari, Trash and backups can't be scanned."
QString locationNeedsAccess();    // "Needs Full Disk Access to scan this location"
QString couldNotRemoveApp(const QString& app); // "APP could not be removed. Try quitting it first, or give …"
QString recentUnreadable();       // "Recent-item lists can't be read without Full Disk Access."
QString recentListsNote();        // "These lists feed the Apple menu → Recent Items menu, Finder's Recents …"
QString recentItemsReason();      // ": the list macOS shows under Recent Items and in Open dialogs. …"
QString permissionsNote();        // "Read-only. Change permissions in System Settings — … newer macOS versions …"
QString permissionsLocked();      // "macOS keeps app permissions in a protected database. Grant … System Settings below."
QString loginItemsNote();         // "Apps that register with macOS's newer login item system appear in System Settings …"

// What the modules look at here, in place of the Mac's services.
QString similarPhotosText();      // "… Your Photos library itself isn't scanned — Photos has its own Duplicates album …"
QString similarPhotosAnalysis();  // "Groups look-alike shots with on-device Vision"
QString updaterText();            // "Brimstack checks the update feeds of your apps, the Mac App Store and Homebrew, …"
QStringList updaterBullets();     // "Sparkle update feeds, …", "Mac App Store apps in one place", "Homebrew casks and …"
QString noAppsToCheck();          // what the App Updater says when it found no app to check
QString speedTestText();          // "Measures your connection with Apple's networkQuality tool. Takes 20–45 seconds …"
QString startupIntroText();       // "… Brimstack checks who signed each one and flags anything unsigned, …"
QString startupCheckBullet();     // "Code signature verification"
QString startupScanningDetail();  // "Verifying code signatures"
QString startupVerdictNote();     // "Signed items from known developers are normally fine."
QString userStartupHeading();     // "Your launch agents"
QString systemStartupHeading();   // "System-wide launch agents"
QString noBrowserExtensions();    // "No Chromium or Firefox extensions found. Safari extensions are managed in Safari …"
QString yourAppData();            // "Your Library": the Uninstaller's label of an app's files in the user's folders
QString appLeftovers();           // "Dragging an app to the Trash leaves caches, settings and background services behind."
QString screenCleaningText();     // "Turns every display black and ignores the keyboard and trackpad …"
// "Always protected: /System, /usr, /bin, /sbin, your home folder, …", naming the
// system folders protected here.
QString alwaysProtected(const QStringList& systemFolders);
// The Uninstaller's empty list: what it lists, from which folders, and where the
// system's own packages are removed.
QString noAppsListed(const QStringList& folders);

// What the desktop has no counterpart for, said before the control is pressed.
QString noSystemReport();         // the System Information button
QString noLocalSnapshots();       // "Thin Time Machine Snapshots"
QString noLoginItemsPage();       // "Login Items…"

} // namespace PlatformWords
