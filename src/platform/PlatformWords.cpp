/*
 * Supplies one platform's fixed user-facing wording as free functions in a namespace, and they
 * share no state. Most take no argument and return a literal fixed at compile time. The two that
 * take a name put it into their sentence with QString::arg. Each call returns its own QString, so
 * callers need no particular order of calls.
 */
#include "platform/PlatformWords.h"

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
    // The compiler joins the two adjacent literals into one string before QStringLiteral sees
    // them, so the source line break adds no space or newline; the space before "feel" is the one
    // at the end of the first piece.
    return QStringLiteral("Clears inactive memory. Linux manages RAM well on its own, so use this only when things "
                          "feel stuck.");
}

QString showInFolder()
{
    return QStringLiteral("Show in Folder");
}

QString showFilesInFolder(const QString& name)
{
    // QString::arg replaces %1 with `name`: for "notes.txt" the result is "Show notes.txt and the
    // other files in their folder". An empty name leaves two spaces between "Show" and "and".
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
    // Both pieces join into one string of two sentences; the space between them is the one after
    // "administrator".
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
    // .arg applies to the whole joined literal, so the %1 at its start becomes the given name,
    // e.g. "Notes could not be removed. Try quitting it first…".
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
    // Curly quotes set the command apart so it reads as something to type rather than part of the
    // sentence.
    return QStringLiteral("Apps that start as systemd user services are not listed here; \u201Csystemctl --user\u201D "
                          "shows them.");
}

QString noSystemReport()
{
    return QStringLiteral("Linux has no System Information report.");
}

QString noLocalSnapshots()
{
    // Like its neighbours, this returns the same fixed text on every call and takes no input, so
    // it cannot fail.
    return QStringLiteral("There are no local Time Machine snapshots on Linux.");
}

QString noLoginItemsPage()
{
    return QStringLiteral("Linux has no Login Items page: the desktop's autostart entries are listed below.");
}

} // namespace PlatformWords
