#include "privacy/PrivacyTools.h"

#include "platform/Paths.h"
#include "platform/ProgramSearch.h"
#include "platform/ToolRunner.h"

#include <chrono>

namespace PrivacyTools {

namespace {

using namespace std::chrono_literals;

// A tool that hangs must not hold the scan for ever.
constexpr auto kToolLimit = 60s;

Output runWithin(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout,
                 std::shared_ptr<ToolStop> stop = {})
{
    const ToolRunner::Result result = ToolRunner::run({
        .program = Paths::underSysroot(program),
        .arguments = arguments,
        .timeout = ToolRunner::Timeout::after(timeout),
        .channels = ToolRunner::Channels::Merged,
        .stop = std::move(stop),
        .maxOutputBytes = 8 << 20,
    });
    const ToolEnd end = ToolEnd::of(result);
    if (!end.answered())
        return {-1, result.failure, end};
    return {end.status, result.output};
}

} // namespace

Output run(const QString& program, const QStringList& arguments)
{
    return runWithin(program, arguments, kToolLimit);
}

Runner within(std::chrono::milliseconds timeout)
{
    return [timeout](const QString& program, const QStringList& arguments) {
        return runWithin(program, arguments, timeout);
    };
}

Runner stoppedBy(std::shared_ptr<ToolStop> stop)
{
    return [stop](const QString& program, const QStringList& arguments) {
        return runWithin(program, arguments, kToolLimit, stop);
    };
}

bool exists(const QString& program)
{
    return ProgramSearch::exists(program);
}

} // namespace PrivacyTools
