#pragma once

#include "updater/UpdaterApp.h"

#include <QList>
#include <QString>

#include <optional>

// The installed applications the update check looks at, and how each is updated.
// Blocking file reads; any thread.
namespace UpdaterInventory {

// The bundles in /Applications and ~/Applications, the AppImages there and in
// ~/AppImages and ~/.local/bin, and those in their direct sub-folders, in the order
// listed; a path met twice is listed once.
QList<UpdaterApp> enumerateApps();

// The application at the bundle path, or nothing: no readable Info.plist, no text
// identifier, one of the system's own applications, or this one. An AppImage there
// is listed without a feed.
std::optional<UpdaterApp> info(const QString& bundlePath);

} // namespace UpdaterInventory
