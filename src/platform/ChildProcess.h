#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Starting one child process and waiting for its end: what the tool runner and the
// administrator runner share.
namespace ChildProcess {

struct Ending
{
    int status = -1;  // exit status; 128 + the signal for one killed by a signal; -1: not started
    QString failure;  // "Couldn't start PROGRAM: REASON" when it could not be started
    bool started() const { return failure.isEmpty(); }
};

// Starts `program` exactly as given (no PATH search: a bare name means a file in the
// working folder) with `args`, in `process` whose channels the caller has set up;
// closes its input unless that is forwarded; waits for its end with no time-out.
// The output stays in `process` for the caller to read.
Ending run(QProcess& process, const QString& program, const QStringList& args);

} // namespace ChildProcess
