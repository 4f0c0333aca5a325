#pragma once

#include <QList>
#include <QString>

// Where startup items live: the launchd folders, and on this system the desktop's
// autostart folders beside them, for each kind of folder in reading order.
namespace StartupPlaces {

enum class Format { launchd, desktopEntry };

struct Folder
{
    QString path;       // where it is read (through BRIMSTACK_SYSROOT)
    Format format;
    QString systemPath; // the folder as the system names it
};

// $XDG_CONFIG_HOME/autostart (~/.config/autostart).
QString userAutostartFolder();
// ~/Library/LaunchAgents, then the user's autostart folder.
QList<Folder> userFolders();
// /Library/LaunchAgents, then DIR/autostart for each folder of $XDG_CONFIG_DIRS
// (/etc/xdg), in its order; system folders are read through BRIMSTACK_SYSROOT.
QList<Folder> systemAgentFolders();
// /Library/LaunchDaemons, through BRIMSTACK_SYSROOT.
QList<Folder> daemonFolders();

} // namespace StartupPlaces
