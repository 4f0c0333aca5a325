#pragma once

#include "platform/processes/ProcessList.h"
#include "platform/processes/ProcessSignal.h"

#include <QList>
#include <QStringList>

#include <stop_token>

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

// What askToQuit could not ask, and why: `why` is unknown when the display of an
// instance could not be reached (it may show a window), noWindow otherwise.
struct Unasked
{
    QList<ProcessList::Process> processes;
    ProcessSignal::QuitRequest why = ProcessSignal::QuitRequest::noWindow;
};

// Asks each instance among `processes` that runs one of `executables` to quit with
// the ordinary request (its windows closed), each re-checked just before; then
// waits a while for those, and one that has only hidden its windows gets SIGTERM.
// Nothing is sent to what could not be asked: an instance with no window to close
// or whose display cannot be reached, its helpers, and helpers left by an instance
// that has gone. Those come back, for the user to confirm before `endAnyway` ends
// them. `deadlines` keeps the deadlines of the conversations with their displays.
// Blocking; once `stop` is requested (Brimstack shuts down) the wait ends and
// nothing more is sent.
Unasked askToQuit(const QStringList& executables, const QList<ProcessList::Process>& processes,
                  DisplayDeadlines& deadlines, std::stop_token stop = {});

// Ends what askToQuit handed back, once the user has confirmed. The question may
// have stood open for minutes, and an instance opened a window meanwhile: they are
// asked again as askToQuit asks, and SIGTERM goes to each of those it hands back
// that still runs what it ran when it was listed; to none once `stop` is requested.
// The number signalled. Blocking.
int endAnyway(const QStringList& executables, const QList<ProcessList::Process>& processes,
              DisplayDeadlines& deadlines, std::stop_token stop = {});

} // namespace BrowserProcesses
