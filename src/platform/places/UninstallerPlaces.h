#pragma once

#include <QString>
#include <QStringList>

// Where the applications a Linux user installs by hand live, and where they leave
// their files: the places read beside the bundles' folders and the ~/Library ones.
namespace UninstallerPlaces {

// The folders listed for applications, in this order: /Applications (through
// BRIMSTACK_SYSROOT) and ~/Applications, which hold bundles and AppImages, then
// ~/AppImages and ~/.local/bin, which hold AppImages.
QStringList applicationFolders();

// The XDG base folders of the user's settings, data, caches and state:
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME and $XDG_STATE_HOME (each
// defaulting to its folder under the home folder).
QStringList xdgFolders();

// $XDG_DATA_HOME/applications: the user's desktop entries.
QString desktopEntries();
// $XDG_DATA_HOME/icons: the user's icon themes.
QString icons();
// $XDG_CONFIG_HOME/autostart: the user's autostart entries.
QString autostart();
// ~/.local/bin: the user's programs, links to AppImages among them.
QString userPrograms();

// Whether a child of an XDG base folder called `name` is shared by every application
// (autostart, applications, icons, the Trash, Brimstack's own…), so never one
// application's leftover, whatever it is named like. Case is ignored.
bool isShared(const QString& name);

} // namespace UninstallerPlaces
