#pragma once

#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"

#include <QList>

// The search behind UninstallerScan::findFootprint: the application's items in the
// user's and the system's Library folders, its launchd property lists and its
// privileged helpers, then its items in the Linux places (LinuxFootprint), never a
// protected path; largest first, ties in finding order.
// System folders are read through BRIMSTACK_SYSROOT when it is set.
namespace FootprintSearch {

QList<Footprint> find(const AppInfo& app);

} // namespace FootprintSearch
