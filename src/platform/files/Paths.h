#pragma once

#include <QString>
#include <QStringList>

// Where Brimstack's folders are on this system.
namespace Paths {

// The user's home folder; follows $HOME on every call.
QString home();

// `path` with a leading "~/" standing for the home folder; any other text unchanged.
QString homeExpanded(const QString& path);

// The user's data folder ($XDG_DATA_HOME, default ~/.local/share).
QString dataHome();

// The user's settings folder ($XDG_CONFIG_HOME when it is absolute, default ~/.config).
QString configHome();

// The system's shared data folders ($XDG_DATA_DIRS, default /usr/local/share and
// /usr/share), each seen through BRIMSTACK_SYSROOT.
QStringList systemDataFolders();

// Brimstack's own data folder (~/.local/share/Brimstack), created on demand by writers.
QString dataFolder();

// An absolute system location as seen through BRIMSTACK_SYSROOT: when the variable
// is set, the same path under it; otherwise the path unchanged. Tests use it to
// point /Library, /Applications and system tools at fixtures. Protection rules
// always apply to real paths, never to these.
QString underSysroot(const QString& absolutePath);

// Brimstack's bundle identifier, also the name of its folders in shared places.
QString ownBundleID();

// The AppImage this process runs from ($APPIMAGE, standardized); empty when none.
QString ownAppImage();

} // namespace Paths
