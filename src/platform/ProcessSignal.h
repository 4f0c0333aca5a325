#pragma once

#include <QString>
#include <QtGlobal>

// Signals aimed at one process as it was listed: a process id is reused once its
// process has ended, so the executable and the start time are checked first.
namespace ProcessSignal {

// Sends `signal` to process `pid` only if it still runs `executable` and started at
// `startTicks` (clock ticks after boot). False, and nothing sent, for a pid that is
// not positive (0 and -1 would reach a whole group or every process), for a process
// that has ended or changed, and when the signal could not be sent. The check and
// the signal go through one process descriptor, so no new process can slip in
// between them.
bool sendIfSame(int pid, const QString& executable, qint64 startTicks, int signal);

// How an ordinary quit request reached a process.
enum class QuitRequest { notSent, windowsClosed, terminated };

// The ordinary quit request to a process as it was listed, the one that lets it
// close properly or ask to save: with the same checks as `sendIfSame`, its windows
// on the X display `display` are asked to close as the desktop's close button
// does; a process with no window there, or no display at all, gets SIGTERM.
QuitRequest askToQuitIfSame(int pid, const QString& executable, qint64 startTicks,
                            const QString& display = qEnvironmentVariable("DISPLAY"));

} // namespace ProcessSignal
