/*
 * Runs a script either through a runner installed with setRunner or as root, directly when already
 * root and through pkexec otherwise. The lock guards only the stored runner: run copies it under
 * the lock and calls the copy after releasing it, so a long script never holds the lock and a
 * concurrent setRunner cannot change the function while it runs.
 */
#include "platform/AdminRunner.h"

#include "platform/ChildProcess.h"

#include <QMutex>
#include <QProcess>

#include <unistd.h>

namespace AdminRunner {

namespace {

QMutex runnerLock;
Runner injectedRunner;

Result runProcess(const QString& program, const QStringList& args, bool prompted)
{
    QProcess process;
    const ChildProcess::Ending ending = ChildProcess::run(process, program, args);
    Result result;
    result.status = ending.status;
    // Marked prompted only when pkexec was actually started, since a program that never started
    // showed no prompt.
    result.prompted = ending.started() && prompted;
    if (!ending.started()) {
        // When the process never started, there is no output to read; the failure text goes into
        // stdErr.
        result.stdErr = ending.failure;
        return result;
    }
    result.stdOut = QString::fromUtf8(process.readAllStandardOutput());
    result.stdErr = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The script is one argument of /bin/sh -c, so nothing in it is re-read by another shell.
Result runWithRootRights(const QString& script)
{
    const QStringList shellArgs{QStringLiteral("-c"), script};
    // Effective uid 0 means root rights are already held, so pkexec and its prompt are skipped.
    if (::geteuid() == 0)
        return runProcess(QStringLiteral("/bin/sh"), shellArgs, false);
    return runProcess(QStringLiteral("/usr/bin/pkexec"), QStringList{QStringLiteral("/bin/sh")} + shellArgs, true);
}

} // namespace

Result run(const QString& script)
{
    Runner runner;
    {
        QMutexLocker locker(&runnerLock);
        runner = injectedRunner;
    }
    return runner ? runner(script) : runWithRootRights(script);
}

void setRunner(Runner runner)
{
    QMutexLocker locker(&runnerLock);
    injectedRunner = std::move(runner);
}

} // namespace AdminRunner
