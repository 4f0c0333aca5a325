#pragma once

#include "platform/processes/ProcessList.h"
#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"
#include "uninstaller/RunningProcess.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// The Uninstaller's scanner: the applications, what each leaves outside its bundle
// and what runs from it.
namespace UninstallerScan {

// The application at the bundle path, or nothing: no bundle there, no (or an
// empty) identifier, one of the system's own applications, or this one. An
// AppImage there is read without running it (a damaged one keeps its file name
// and has no identifier).
std::optional<AppInfo> info(const QString& url);

// The application's items outside its bundle, largest first. Blocking.
QList<Footprint> findFootprint(const AppInfo& app);

// The running processes whose executable lies inside the bundle; for an AppImage,
// its runtime, the runtime's descendants and the processes it started. Blocking.
QList<RunningProcess> findProcesses(const QString& bundlePath);
QList<RunningProcess> findProcesses(const QString& bundlePath, const QList<ProcessList::Process>& table);

// Whether the file at `path` is an AppImage.
bool isAppImage(const QString& path);

// The processes of a `pid user path` listing whose path lies inside the bundle.
QList<RunningProcess> processesInside(const QString& psText, const QString& bundlePath);

// The applications (bundles and AppImages) in the folders and in their direct
// sub-folders, in listing order; bundles are never entered. Each is handed to
// `found` as soon as it is read; a stop ends the listing with what it has. Blocking.
QList<AppInfo> listApps(const QStringList& folders, const std::function<void(const AppInfo&)>& found = {},
                        std::stop_token stop = {});

} // namespace UninstallerScan
