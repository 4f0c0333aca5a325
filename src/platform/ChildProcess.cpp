#include "platform/ChildProcess.h"

#include <QProcess>

namespace ChildProcess {

namespace {

// QProcess looks a bare name up in PATH; a path is used as given.
QString startablePath(const QString& program)
{
    return program.contains(u'/') ? program : QStringLiteral("./") + program;
}

QString launchFailure(const QString& program, const QProcess& process)
{
    const QString reason = process.errorString().simplified();
    return QStringLiteral("Couldn't start %1: %2")
        .arg(program, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
}

} // namespace

Ending run(QProcess& process, const QString& program, const QStringList& args)
{
    process.start(startablePath(program), args);
    if (!process.waitForStarted(-1))
        return {-1, launchFailure(program, process)};
    if (process.inputChannelMode() != QProcess::ForwardedInputChannel)
        process.closeWriteChannel();
    process.waitForFinished(-1);
    // As a shell reports it: 128 plus the signal for a process that died of one.
    const int status = process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode()
                                                                    : process.exitCode();
    return {status, {}};
}

} // namespace ChildProcess
