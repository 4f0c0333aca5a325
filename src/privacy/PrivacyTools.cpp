/*
 * Builds the runners that the privacy scans and actions are given, each one a wrapper around
 * ToolRunner::run with a time-out, an optional stop and an output cap, and turns each run's result
 * into an Output. runner, within and stoppedBy differ only in the limit and the stop they pass to
 * runnerOf. Output::failure builds the failure clause from how the tool ended and the first useful
 * line it wrote to standard error.
 */
#include "privacy/PrivacyTools.h"

#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"
#include "platform/processes/ToolRunner.h"

#include <QStringTokenizer>

#include <chrono>

namespace PrivacyTools {

namespace {

using namespace std::chrono_literals;

// A tool that hangs must not hold the scan for ever.
constexpr auto kToolLimit = 60s;
// A failure line quotes at most this much of what the tool wrote.
constexpr qsizetype kErrorLineLength = 200;

// The lambda captures the time-out and the shared stop by value, so a runner keeps its stop alive
// for as long as the runner is held; each call maps the program under the sysroot afresh.
Runner runnerOf(std::chrono::milliseconds timeout, std::shared_ptr<ToolStop> stop)
{
    return Runner([timeout, stop](const QString& program, const QStringList& arguments, Streams streams) -> Output {
        // maxOutputBytes is 8 << 20, that is 8,388,608 bytes; the output cap is one of the ways a
        // tool can end without an answer of its own.
        const ToolRunner::Result result = ToolRunner::run({
            .program = Paths::underSysroot(program),
            .arguments = arguments,
            .timeout = ToolRunner::Timeout::after(timeout),
            .channels = streams == Streams::apart ? ToolRunner::Channels::Separate : ToolRunner::Channels::Merged,
            .stop = stop,
            .maxOutputBytes = 8 << 20,
        });
        const ToolEnd end = ToolEnd::of(result);
        // No answer of its own: status -1, the text carries why, and the end is kept in `ended` so
        // that end() reports it rather than a plain exit.
        if (!end.answered())
            return {-1, result.failure, end, result.errors};
        // `ended` stays empty here, so end() rebuilds ToolEnd::exited(status) from the exit code.
        return {end.status, result.output, std::nullopt, result.errors};
    });
}

} // namespace

QString Output::failure(const QString& tool) const
{
    // Empty lines are skipped, and the first line that is not empty after trimming and dropping
    // its full stops wins: "error: No such table." gives "<end>: error: No such table".
    for (const QStringView line : QStringTokenizer(errors, u'\n', Qt::SkipEmptyParts)) {
        QString said = line.trimmed().left(kErrorLineLength).toString();
        // Every trailing full stop goes, so a line of "..." ends up empty and the next line is
        // tried.
        while (said.endsWith(u'.'))
            said.chop(1);
        if (!said.isEmpty())
            return end().failure(tool) + QStringLiteral(": ") + said;
    }
    // Nothing useful on standard error: the clause about how the tool ended stands alone.
    return end().failure(tool);
}

Runner runner()
{
    // A default-constructed shared_ptr: no stop, so only the time-out ends a tool.
    return runnerOf(kToolLimit, {});
}

Runner within(std::chrono::milliseconds timeout)
{
    return runnerOf(timeout, {});
}

Runner stoppedBy(std::shared_ptr<ToolStop> stop)
{
    return runnerOf(kToolLimit, std::move(stop));
}

bool exists(const QString& program)
{
    return ProgramSearch::exists(program);
}

} // namespace PrivacyTools
