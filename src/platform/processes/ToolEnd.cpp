/*
 * Turns a finished tool run into a ToolEnd and words the line a screen shows for it. of() picks
 * one kind from the run's flags in a fixed priority and copies its limit and cap, which failure()
 * then quotes.
 */
#include "platform/processes/ToolEnd.h"

#include "platform/processes/ToolRunner.h"

namespace {

// "120 s", "1.5 s".
QString seconds(std::chrono::milliseconds limit)
{
    // 'g' with 6 significant digits drops trailing zeros: 120000 ms reads "120 s", 1500 ms "1.5
    // s".
    return QString::number(double(limit.count()) / 1000.0, 'g', 6) + QStringLiteral(" s");
}

// The caps are whole mebibytes ("16 MB"); a smaller one (a test's) in kilobytes or bytes.
QString amount(qint64 bytes)
{
    constexpr qint64 kKilo = 1024;
    // 16777216 bytes reads "16 MB"; 1536 bytes falls through to "1.5 KB".
    if (bytes >= kKilo * kKilo)
        return QString::number(double(bytes) / double(kKilo * kKilo), 'g', 6) + QStringLiteral(" MB");
    if (bytes >= kKilo)
        return QString::number(double(bytes) / double(kKilo), 'g', 6) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace

ToolEnd ToolEnd::of(const ToolRunner::Result& result)
{
    // Stopped is tested before started, so a run stopped before it began reads as stopped. A run
    // with neither exit code nor earlier flag becomes signalled, with the signal number, or -1, in
    // status.
    ToolEnd end{Kind::exited, -1, result.timeLimit, result.outputCap, {}};
    // The order matters: a run the cap or the clock ended was also ended by a signal.
    if (result.stopped)
        end.kind = Kind::stopped;
    else if (!result.started())
        return notStarted(result.failure);
    else if (result.outputTooLarge)
        end.kind = Kind::outputCapped;
    else if (result.timedOut)
        end.kind = Kind::timedOut;
    else if (result.exitCode)
        end.status = *result.exitCode;
    else
        end = {Kind::signalled, result.signal.value_or(-1), end.limit, end.cap, {}};
    return end;
}

QString ToolEnd::failure(const QString& tool) const
{
    const QString unfinished = tool + QStringLiteral(" didn't finish: ");
    switch (kind) {
    case Kind::exited:
        return status == 0 ? tool + QStringLiteral(" gave unreadable output")
                           : tool + QStringLiteral(" failed (exit %1)").arg(status);
    case Kind::notStarted:
        return tool + QStringLiteral(" couldn't be started (%1)").arg(reason);
    case Kind::timedOut:
        return unfinished + QStringLiteral("it was stopped after ") + seconds(limit);
    case Kind::outputCapped:
        return unfinished + QStringLiteral("its output passed ") + amount(cap);
    case Kind::signalled:
        return unfinished + QStringLiteral("it ended on signal %1").arg(status);
    case Kind::stopped:
        return tool + QStringLiteral(" was stopped");
    }
    return {};
}
