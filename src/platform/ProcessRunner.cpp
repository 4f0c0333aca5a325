#include "platform/ProcessRunner.h"

#include <QProcess>

namespace ProcessRunner {

namespace {

// QProcess looks a bare name up in PATH; a path is used as given, so a bare name
// means a file in the working folder.
QString programPath(const QString& path)
{
    return path.contains(u'/') ? path : QStringLiteral("./") + path;
}

QString launchFailure(const QString& path, const QProcess& process)
{
    const QString reason = process.errorString().simplified();
    return QStringLiteral("Couldn't start %1: %2")
        .arg(path, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
}

// The exit status, or 128 plus the signal for a process that crashed (as a shell reports it).
int exitStatus(const QProcess& process)
{
    if (process.exitStatus() == QProcess::CrashExit)
        return 128 + process.exitCode();
    return process.exitCode();
}

} // namespace

Result run(const QString& path, const QStringList& args)
{
    if (path.isEmpty())
        return {-1, QStringLiteral("Couldn't start the tool: no path given")};

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(programPath(path), args, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return {-1, launchFailure(path, process)};

    process.waitForFinished(-1);
    return {exitStatus(process), QString::fromUtf8(process.readAll())};
}

} // namespace ProcessRunner
