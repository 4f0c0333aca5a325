#pragma once

#include "platform/processes/ProcessList.h"
#include "platform/processes/ToolRunner.h"
#include "performance/MaintenanceTask.h"
#include "performance/ProcessRow.h"
#include "util/Shell.h"

#include <QList>
#include <QString>

// The Performance module's fixed parts: the maintenance table, the heaviest
// processes of the user, and what a command's run leaves to show.
namespace Performance {

// The five maintenance commands, in screen order.
const QList<MaintenanceTask>& tasks();

// The user's processes that hold the most memory, at most 10, heaviest first; equal
// sizes keep the listing's order. Only processes owned by exactly `user` with a
// positive id count, and none that has ended (a zombie waiting for its parent).
QList<ProcessRow> topProcesses(const QList<ProcessList::Process>& processes, const QString& user);
// The same from this system's process list, through a listing of the current user
// kept from one call to the next. Blocking.
QList<ProcessRow> topProcesses(ProcessList::UserListing& listing);

// Whether the process of a row still runs: the one listed, not ended (a zombie has).
bool stillRuns(const ProcessRow& row, const QString& procRoot = QStringLiteral("/proc"));

// The name shown for an executable: its last path component, or the name of the
// outermost application bundle it lies in ("/Applications/A.app/…" gives "A").
QString displayName(const QString& executable);

// The result text of a run: "Done ✓", or "Didn't finish: " and what went wrong
// in a line of our own (a shell's or a tool's error text means nothing to the
// person who pressed Run).
QString resultText(const Shell::AdminResult& result);
QString resultText(const ToolRunner::Result& result);

// The login name of the current user.
QString userName();

} // namespace Performance
