#pragma once

#include "removal/ExcludedPaths.h"
#include "removal/RemovalPlan.h"
#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"
#include "uninstaller/QuittingStep.h"
#include "uninstaller/RecordedProcess.h"

#include <QList>
#include <QString>

#include <optional>

class QThreadPool;

// The removal plan of one application: the bundle, its ticked footprint, the
// quitting step and the administrator lines that stop its system services and its
// root processes.
namespace UninstallPlan {

// Everything the plan is built from, gathered when the user asks to uninstall.
struct Facts
{
    AppInfo app;
    bool appNeedsAdmin = false;          // the bundle or its folder is not writable for the user
    QList<Footprint> chosen;             // the ticked footprint items, in list order
    QList<RecordedProcess> processes;    // processes running from inside the bundle
    QList<RecordedProcess> applications; // the user's running applications that are this one
    uint uid = 0;
    ExcludedPaths excluded;              // the never-touch list as the plan is made
};

// The parts of the plan, before the quitting step is bound to its services.
struct Parts
{
    QList<PlanItem> items;
    std::optional<QString> note;
    QStringList adminPrelude;
    QuittingStep quitting;
};

Parts build(const Facts& facts);

// The plan handed to the review, its quitting step run through `services` on
// `pool`, off the main thread.
RemovalPlan make(const Facts& facts, const QuittingStep::Services& services, QThreadPool& pool);

// The line that ends the root processes: TERM, a second's grace, then KILL, each
// signal sent only while /proc still shows the recorded executable and start time
// for the pid.
QString rootKillLine(const QList<RecordedProcess>& rootProcesses);

} // namespace UninstallPlan
