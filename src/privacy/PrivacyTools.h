#pragma once

#include "platform/processes/ToolEnd.h"
#include "platform/processes/ToolStop.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// How the privacy scans and actions run the system's tools: the tool's absolute
// path (looked up under BRIMSTACK_SYSROOT) and an argument list, never a shell.
namespace PrivacyTools {

struct Output
{
    int status = -1; // its exit code; -1 when it could not be started or did not exit by itself
    // What it printed (standard output and error together, or standard output alone
    // for a query); why it did not start.
    QString text;
    // Set when it gave no answer of its own: not started, ended at its time-out or
    // output cap, or by a signal.
    std::optional<ToolEnd> ended = std::nullopt;
    QString errors = {}; // a query's standard error

    ToolEnd end() const { return ended.value_or(ToolEnd::exited(status)); }
    // Why `tool` gave no answer, as a clause without a full stop: how it ended, and the
    // first line of `errors` that says something (cut to 200 characters) when it wrote
    // one: "flatpak failed (exit 1): error: No such table".
    QString failure(const QString& tool) const;
};

// How a tool's two output streams come back.
enum class Streams {
    merged, // standard output and error on one pipe, as a person would read them
    apart,  // standard output alone in Output::text, standard error in Output::errors
};

// Runs one tool and gives what it printed. A runner made from a function of the
// program and its arguments alone (a test's stand-in, a fuzzer's) answers both kinds
// of call alike, its text as the tool's standard output.
class Runner
{
public:
    using Run = std::function<Output(const QString& program, const QStringList& arguments, Streams streams)>;

    explicit Runner(Run run)
        : m_run(std::move(run))
    {
    }

    template<class Answer>
        requires std::is_invocable_r_v<Output, const Answer&, const QString&, const QStringList&>
    Runner(Answer answer) // not explicit: a stand-in is passed where a runner is taken
        : m_run([answer = std::move(answer)](const QString& program, const QStringList& arguments, Streams) {
            return answer(program, arguments);
        })
    {
    }

    // A tool whose output is shown or read as a person would: both streams merged.
    Output operator()(const QString& program, const QStringList& arguments) const
    {
        return m_run(program, arguments, Streams::merged);
    }

    // A tool whose output is parsed: standard output alone, so that a warning on
    // standard error cannot break the parse; standard error kept for the failure line.
    Output query(const QString& program, const QStringList& arguments) const
    {
        return m_run(program, arguments, Streams::apart);
    }

private:
    Run m_run;
};

// Runs the tools through the shared tool runner, each for at most 60 s; blocking,
// any thread but the main one.
Runner runner();
// The same runner with another time-out.
Runner within(std::chrono::milliseconds timeout);
// The same runner, each tool ended as soon as `stop` is requested.
Runner stoppedBy(std::shared_ptr<ToolStop> stop);

// Whether the tool is there (under BRIMSTACK_SYSROOT first).
bool exists(const QString& program);

} // namespace PrivacyTools
