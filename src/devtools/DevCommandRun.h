#pragma once

#include "devtools/DevCommand.h"
#include "devtools/DevProc.h"
#include "util/JobRunner.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

class Pools;

// One confirmation of a tool clean-up: the command previewed, then run once off
// the main thread until it ends or times out, then its output. Main thread only.
class DevCommandRun : public QObject
{
    Q_OBJECT

public:
    // Runs a program with its arguments and time-out (blocking; off the main thread).
    using Runner = std::function<DevProc::Result(const QString& exe, const QStringList& args, double timeout)>;

    DevCommandRun(Pools& pools, DevCommand command, Runner runner, QObject* parent = nullptr);

    const DevCommand& command() const { return m_command; }
    bool running() const { return m_running; }
    const std::optional<DevProc::Result>& result() const { return m_result; }
    // Not yet run, not running, and there is a program to run.
    bool canRun() const;
    // Whether the run failed to start, exited with a status other than 0 or timed out.
    bool reportedProblem() const;
    // The heading of the list: what will go, or the output.
    QString listTitle() const;
    // The output as shown: "(no output)" when there was none.
    QString outputText() const;

    // Starts the one run; does nothing when it cannot run.
    QFuture<void> run();

signals:
    void changed();

private:
    DevCommand m_command;
    Runner m_runner;
    bool m_running = false;
    std::optional<DevProc::Result> m_result;
    JobRunner<int, DevProc::Result> m_runs;
};
