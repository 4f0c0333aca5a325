/*
 * Gives the developer tools a fixed PATH and a quiet environment, runs them through `ToolRunner`
 * with merged output and a time limit, and finds them on disk. `hasXcode` builds on
 * `firstExecutable` and `run`: it asks xcode-select for the selected folder and then looks for
 * simctl there.
 */
#include "devtools/DevProc.h"

#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "platform/processes/Homebrew.h"
#include "platform/processes/ToolRunner.h"

#include <QFileInfo>

#include <chrono>
#include <cmath>

namespace DevProc {

namespace {

QString inHome(const char* relative)
{
    return Paths::home() + QString::fromUtf8(relative);
}

} // namespace

QString searchPath()
{
    return QStringList{QStringLiteral("/opt/homebrew/bin"),
                       QStringLiteral("/usr/local/bin"),
                       QStringLiteral("/usr/bin"),
                       QStringLiteral("/bin"),
                       QStringLiteral("/usr/sbin"),
                       QStringLiteral("/sbin"),
                       inHome("/.docker/bin"),
                       inHome("/.orbstack/bin"),
                       inHome("/.rd/bin"),
                       QStringLiteral("/Applications/Docker.app/Contents/Resources/bin")}
        .join(u':');
}

QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), searchPath());
    // Each of these variables is set to "1", which turns off Homebrew's auto-update, its hints and
    // coloured output.
    for (const char* quiet : {"HOMEBREW_NO_AUTO_UPDATE", "HOMEBREW_NO_ENV_HINTS", "HOMEBREW_NO_COLOR", "NO_COLOR"})
        environment.insert(QString::fromLatin1(quiet), QStringLiteral("1"));
    return environment;
}

QString timeoutNote(double timeoutSeconds)
{
    // The seconds are cut towards zero, so 2.9 reads "2 seconds".
    return QStringLiteral("\n(Stopped after %1 seconds without finishing.)").arg(qint64(std::trunc(timeoutSeconds)));
}

Result run(const QString& exe, const QStringList& args, double timeoutSeconds)
{
    // For example, 5 seconds gives 5000 ms, and 0.25 gives 250 ms.
    const auto limit = std::chrono::milliseconds(qint64(timeoutSeconds * 1000));
    const ToolRunner::Result ran = ToolRunner::run({
        .program = exe,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(limit),
        .channels = ToolRunner::Channels::Merged,
        .environment = environment(),
    });
    const ToolEnd end = ToolEnd::of(ran);
    // A launch failure gives status -1, the failure text as output and `ended` set.
    if (!ran.started())
        return {-1, ran.failure, false, end};
    Result result{ran.reportedStatus(), ran.output, ran.timedOut};
    // `ended` stays empty when the tool gave its own answer, so `problem` then rests on the status
    // and time-out alone.
    if (!end.answered())
        result.ended = end;
    if (ran.timedOut)
        result.output += timeoutNote(timeoutSeconds);
    return result;
}

std::optional<QString> firstExecutable(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        // The path returned is the one under the system root, not the candidate text.
        const QFileInfo tool(Paths::underSysroot(candidate));
        if (tool.isFile() && tool.isExecutable())
            return tool.filePath();
    }
    return std::nullopt;
}

std::optional<QString> dockerPath()
{
    return firstExecutable({QStringLiteral("/usr/local/bin/docker"), QStringLiteral("/opt/homebrew/bin/docker"),
                            inHome("/.docker/bin/docker"), inHome("/.orbstack/bin/docker"), inHome("/.rd/bin/docker"),
                            QStringLiteral("/Applications/Docker.app/Contents/Resources/bin/docker"),
                            QStringLiteral("/usr/bin/docker")});
}

std::optional<QString> brewPath()
{
    return Homebrew::path();
}

QString xcrunPath()
{
    return Paths::underSysroot(QStringLiteral("/usr/bin/xcrun"));
}

bool hasXcode()
{
    const std::optional<QString> select = firstExecutable({QStringLiteral("/usr/bin/xcode-select")});
    if (!select)
        return false;
    // `xcode-select -p` prints the selected developer folder. Its trailing newline is trimmed
    // before "/usr/bin/simctl" is added, and any failed or late run counts as no Xcode.
    const Result selected = run(*select, {QStringLiteral("-p")}, 5);
    if (selected.problem())
        return false;
    return FS::exists(selected.output.trimmed() + QStringLiteral("/usr/bin/simctl"));
}

} // namespace DevProc
