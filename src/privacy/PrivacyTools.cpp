#include "privacy/PrivacyTools.h"

#include "platform/Paths.h"
#include "platform/ProgramSearch.h"
#include "platform/ToolRunner.h"

#include <chrono>

namespace PrivacyTools {

Output run(const QString& program, const QStringList& arguments)
{
    using namespace std::chrono_literals;
    const ToolRunner::Result result = ToolRunner::run({
        .program = Paths::underSysroot(program),
        .arguments = arguments,
        // A tool that hangs must not hold the scan for ever.
        .timeout = ToolRunner::Timeout::after(60s),
        .channels = ToolRunner::Channels::Merged,
        .maxOutputBytes = 8 << 20,
    });
    if (!result.started())
        return {-1, result.failure};
    return {result.timedOut || result.outputTooLarge ? -1 : result.exitCode.value_or(-1), result.output};
}

bool exists(const QString& program)
{
    return ProgramSearch::exists(program);
}

} // namespace PrivacyTools
