#pragma once

#include "platform/ToolEnd.h"
#include "platform/ToolStop.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// How the privacy scans and actions run the system's tools: the tool's absolute
// path (looked up under BRIMSTACK_SYSROOT) and an argument list, never a shell.
namespace PrivacyTools {

struct Output
{
    int status = -1; // its exit code; -1 when it could not be started or did not exit by itself
    QString text;    // standard output and error together; why it did not start
    // Set when it gave no answer of its own: not started, ended at its time-out or
    // output cap, or by a signal.
    std::optional<ToolEnd> ended = std::nullopt;

    ToolEnd end() const { return ended.value_or(ToolEnd::exited(status)); }
};

using Runner = std::function<Output(const QString& program, const QStringList& arguments)>;

// Runs the tool through the shared tool runner; blocking, any thread but the main one.
Output run(const QString& program, const QStringList& arguments);

// The same runner with another time-out than the scans' 60 s.
Runner within(std::chrono::milliseconds timeout);
// The same runner, each tool ended as soon as `stop` is requested.
Runner stoppedBy(std::shared_ptr<ToolStop> stop);

// Whether the tool is there (under BRIMSTACK_SYSROOT first).
bool exists(const QString& program);

} // namespace PrivacyTools
