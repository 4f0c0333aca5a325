#pragma once

#include "platform/ProcessList.h"

#include <QList>
#include <QStringList>

// The current user's processes that run a browser, told by the real path of their
// executable.
namespace BrowserProcesses {

// The current user's processes, read from /proc now.
QList<ProcessList::Process> mine();

// Whether the process runs an executable whose real path ends with one of
// `executables` ("/google/chrome/chrome": the folder and the file).
bool runs(const ProcessList::Process& process, const QStringList& executables);

// Whether one of `processes` runs one of `executables`.
bool anyRunning(const QList<ProcessList::Process>& processes, const QStringList& executables);

// Asks each instance among `processes` (the user's, by default) that runs one of
// `executables` to quit with the ordinary request (their windows closed; SIGTERM,
// with their helpers, when they have none), each re-checked just before; then
// waits a while for those whose windows were closed, and one that has only hidden
// them gets SIGTERM. The number of processes asked. Blocking.
int askToQuit(const QStringList& executables, const QList<ProcessList::Process>& processes = mine());

} // namespace BrowserProcesses
