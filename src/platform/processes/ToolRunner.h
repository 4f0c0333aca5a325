#pragma once

#include "platform/processes/ToolStop.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Runs one command-line tool as a child process and waits for it, on the calling
// thread (never the main thread: it blocks for as long as the tool runs). Every
// outside tool runs through it, the administrator runner's shell included.
//
// - The tool is started from the path given, with exactly the arguments and the
//   environment given: no shell, no PATH search for the tool itself. Its input is
//   /dev/null, or the descriptor the call gives.
// - How it ended is told apart: `exitCode` when it exited, `signal` when a signal
//   ended it (a stop or a time-out: SIGTERM, or SIGKILL 2 s later). ToolEnd::of
//   names the end in one value, and words it for the user when there was no answer.
// - It always has a time-out: `Timeout::standard()` unless the call gives another.
// - It runs in a process group of its own, so a stop reaches its children as well.
// - Output is decoded as UTF-8 across reads (a character split between two reads
//   stays whole; invalid bytes become U+FFFD) and handed over as it arrives.
// - What it keeps of the output is capped: `maxOutputBytes` read bytes, standard
//   error and a line still being gathered included. Past the cap the tool is ended
//   as on a stop and the run reported as unreadable output (`outputTooLarge`).
// - A time-out, or a ToolStop, ends it: SIGTERM to the group, SIGKILL to the group
//   2 s later, then at most 2 s more for the last output. A tool that exits by
//   itself also gets at most 2 s for a descendant still holding its output open.
//   So run() returns at most time-out + 6 s after it started; no reader outlives it.
//
// Example, a blocking query from a worker thread:
//
//     using namespace std::chrono_literals;
//     const ToolRunner::Result r = ToolRunner::run({
//         .program = QStringLiteral("/usr/bin/networkQuality"),
//         .arguments = {QStringLiteral("-c")},
//         .timeout = ToolRunner::Timeout::after(120s), // else Timeout::standard()
//     });                                               // stdout only, kept in r.output
//     if (!r.succeeded()) ... r.timedOut, r.exitCode, r.signal, r.failure ...
//
// Streamed lines, standard error merged, ended by a Stop button:
//
//     auto stop = std::make_shared<ToolStop>();            // keep it; stop->request()
//     ToolRunner::Command upgrade{                          //   from any thread
//         .program = brewPath,
//         .arguments = {QStringLiteral("upgrade"), name},
//         .timeout = ToolRunner::Timeout::after(4h),
//         .channels = ToolRunner::Channels::Merged,
//         .stop = stop,
//     };
//     upgrade.keepOutput = false;
//     upgrade.onLine = [model](const QString& line) {      // on the running thread
//         QMetaObject::invokeMethod(model, [model, line] { model->appendLine(line); });
//     };
//     const ToolRunner::Result r = ToolRunner::run(upgrade); // r.signal: SIGTERM after a stop
namespace ToolRunner {

enum class Channels {
    StdoutOnly, // capture a query's answer: standard error goes to /dev/null
    Merged,     // what a person would see: standard output and error on one pipe
    Separate,   // both kept apart: standard error in Result::errors
};

// How long a tool may run before it is ended. There is always a bound.
class Timeout
{
public:
    static Timeout after(std::chrono::milliseconds limit) { return Timeout(limit); }
    // For a quick tool whose call names no bound of its own.
    static Timeout standard() { return Timeout(std::chrono::minutes(2)); }
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    explicit Timeout(std::chrono::milliseconds limit) : m_limit(limit) {}
    std::chrono::milliseconds m_limit;
};

struct Command
{
    QString program = {}; // full path, started as given
    QStringList arguments = {};
    Timeout timeout = Timeout::standard();
    Channels channels = Channels::StdoutOnly;
    // The child's whole environment; starts as a copy of ours, edit it per call.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::shared_ptr<ToolStop> stop = {}; // optional
    // A descriptor the tool reads as its standard input (the caller keeps it and
    // closes it); -1 for /dev/null. A regular file, so that no write can block.
    int input = -1;

    // Called on the running thread, in the order the output was read: each decoded
    // piece as read, and each whole line without its "\n" (a "\r" before it is
    // dropped too; a last line without "\n" comes at the end).
    std::function<void(const QString& chunk)> onOutput = {};
    std::function<void(const QString& line)> onLine = {};
    bool keepOutput = true; // collect the whole output in Result::output
    // The most output kept (Result::output, Result::errors, an unended line for
    // `onLine`); more than any query of ours answers with.
    qint64 maxOutputBytes = 16 << 20;
};

struct Result
{
    // Exactly one of the two is set once the tool has ended: the code it exited
    // with, or the signal that ended it. Neither when it could not be started, when
    // it was still alive after SIGKILL, or when it exited past the output cap.
    std::optional<int> exitCode;
    std::optional<int> signal;
    QString output;       // everything read, when keepOutput
    QString errors;       // standard error, with Channels::Separate
    bool timedOut = false; // the time-out ended it
    bool stopped = false;  // a ToolStop ended it (or kept it from starting)
    QString failure;       // why it could not be started ("No such file or directory")
    bool outputTooLarge = false; // it wrote more than the cap: ended, its output unreadable
    std::chrono::milliseconds timeLimit{0}; // the time-out it ran under
    qint64 outputCap = 0;                   // the cap it ran under

    bool started() const { return failure.isEmpty(); }
    bool succeeded() const { return exitCode == 0 && !timedOut && !stopped && !outputTooLarge; }
    // The figure the system reports for the ended tool, for texts that show one:
    // the exit code, else the signal's number; -1 when it never ended. A text for
    // the user words the run through ToolEnd, which tells the two apart.
    int reportedStatus() const { return exitCode ? *exitCode : signal.value_or(-1); }
};

Result run(const Command& command);

// A plain run of `program` with `arguments`: output and errors merged, the standard
// time-out. An empty `program` starts nothing.
Result runPlain(const QString& program, const QStringList& arguments);

} // namespace ToolRunner
