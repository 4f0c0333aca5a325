#pragma once

#include <QString>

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

} // namespace ProcessSignal
