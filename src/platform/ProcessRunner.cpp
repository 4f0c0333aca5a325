/*
 * Runs an external tool to its end with stdout and stderr merged and this program's input
 * forwarded to it, returning its exit status and output, or -1 with the reason it could not start.
 */
#include "platform/ProcessRunner.h"

#include "platform/ChildProcess.h"

#include <QProcess>

namespace ProcessRunner {

Result run(const QString& path, const QStringList& args)
{
    if (path.isEmpty())
        return {-1, QStringLiteral("Couldn't start the tool: no path given")};

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    const ChildProcess::Ending ending = ChildProcess::run(process, path, args);
    if (!ending.started())
        return {-1, ending.failure};
    return {ending.status, QString::fromUtf8(process.readAll())};
}

} // namespace ProcessRunner
