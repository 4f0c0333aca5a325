#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// How the hardware probes run the system's tools: one call, blocking, on a
// worker thread. Tests hand the probes a runner of their own.
namespace HardwareTools {

struct Call
{
    QString program; // absolute, as the system has it (looked up under BRIMSTACK_SYSROOT)
    QStringList arguments;
    bool mergeErrors = false; // standard error on the same pipe as the output
    std::optional<std::chrono::milliseconds> timeout; // the runner's standard one when none
};

struct Output
{
    QString text;
    bool started = false;  // false when the tool could not be started
    bool timedOut = false; // the time-out ended it
    QString failure;       // why it could not be started
};

using Runner = std::function<Output(const Call&)>;

// Runs the call through the shared tool runner.
Output run(const Call& call);

} // namespace HardwareTools
