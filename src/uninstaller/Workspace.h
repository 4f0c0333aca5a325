#pragma once

#include "platform/processes/ProcessList.h"
#include "uninstaller/RecordedProcess.h"

#include <QList>
#include <QString>

// The user's running applications: the user's own processes whose executable lies
// inside an application bundle, each with that bundle (the outermost one above the
// executable) and the identifier its Info.plist gives.
namespace Workspace {

struct RunningApp
{
    RecordedProcess process;
    QString bundlePath;
    QString bundleID; // empty when the bundle names none
};

// The running applications among `table` owned by `user`, in table order.
QList<RunningApp> runningApps(const QList<ProcessList::Process>& table, const QString& user);

// The outermost "*.app" folder on the way to `executable`; empty when there is none.
QString outermostBundle(const QString& executable);

// Those of `apps` that belong to the application at `appPath` with `bundleID`: the
// same identifier, or a bundle that is the application or lies inside it.
QList<RunningApp> of(const QList<RunningApp>& apps, const QString& appPath, const QString& bundleID);

} // namespace Workspace
