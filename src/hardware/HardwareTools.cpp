/*
 * Runs one Call through ToolRunner, resolving the program under the sysroot. It maps the optional
 * time-out and the error merging onto the runner's options and copies the result into Output.
 */
#include "hardware/HardwareTools.h"

#include "platform/files/Paths.h"
#include "platform/processes/ToolRunner.h"

namespace HardwareTools {

Output run(const Call& call)
{
    const ToolRunner::Result result = ToolRunner::run({
        .program = Paths::underSysroot(call.program),
        .arguments = call.arguments,
        .timeout = call.timeout ? ToolRunner::Timeout::after(*call.timeout) : ToolRunner::Timeout::standard(),
        .channels = call.mergeErrors ? ToolRunner::Channels::Merged : ToolRunner::Channels::StdoutOnly,
    });
    return {result.output, result.started(), result.timedOut, result.failure};
}

} // namespace HardwareTools
