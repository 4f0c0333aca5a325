#include "platform/processes/AdminRunner.h"

#include "platform/processes/ToolRunner.h"

#include <QMutex>

#include <chrono>

#include <unistd.h>

namespace AdminRunner {

namespace {

using namespace std::chrono_literals;

QMutex runnerLock;
Runner injectedRunner;

// Room for the password prompt and for a long removal behind it.
constexpr auto kScriptLimit = 1h;

Result runProcess(const QString& program, const QStringList& args, bool prompted)
{
    const ToolRunner::Result ran = ToolRunner::run({
        .program = program,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(kScriptLimit),
        .channels = ToolRunner::Channels::Separate,
    });
    Result result;
    result.prompted = ran.started() && prompted;
    if (!ran.started()) {
        result.stdErr = QStringLiteral("Couldn't start %1: %2").arg(program, ran.failure);
        return result;
    }
    result.status = ran.exitCode.value_or(-1);
    result.stdOut = ran.output;
    result.stdErr = ran.errors;
    return result;
}

// The script is one argument of /bin/sh -c, so nothing in it is re-read by another shell.
Result runWithRootRights(const QString& script)
{
    const QStringList shellArgs{QStringLiteral("-c"), script};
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
