#pragma once

#include "platform/ToolRunner.h"
#include "performance/MaintenanceTask.h"
#include "performance/ProcessRow.h"
#include "util/Shell.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Pools;

// What the Performance screen shows besides the live gauges: the heaviest
// processes of the user, listed again 3 s after each listing while it is on, and
// the maintenance commands with the result of each run. Made with the screen and
// gone with it. Main thread only; the listing and the commands run off it.
class PerformanceModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int refreshMs = 3000;

    // What the model acts through; all are called off the main thread.
    struct Services
    {
        std::function<QList<ProcessRow>()> listProcesses;
        std::function<Shell::AdminResult(const QString& line)> runAdmin;
        std::function<ToolRunner::Result(const ToolRunner::Command& command)> runTool;
        // Ends the process of a row if it is still the one listed.
        std::function<bool(const ProcessRow& row)> quit;
        // Why a command cannot run because its program is not installed; empty when it can.
        std::function<QString(const MaintenanceCommands::Command& command)> missingProgram;

        static Services system();
    };

    PerformanceModel(Pools& pools, Services services, QObject* parent = nullptr);
    ~PerformanceModel() override;

    const QList<ProcessRow>& processes() const { return m_processes; }
    const std::optional<QString>& running() const { return m_running; }
    const QHash<QString, QString>& status() const { return m_status; }

    // Why the task cannot run on this system, in one line: it has no counterpart
    // here, or its program is not installed (known once the programs are checked).
    // Empty when it can run.
    QString unavailable(const MaintenanceTask& task) const;
    // The look for every task's program, started with the model, off the main thread.
    QFuture<void> programsChecked() const { return m_programsChecked; }

    // Lists now and again 3 s after each listing has been stored, until stopped.
    void startListing();
    void stopListing();
    bool isListing() const { return m_listing; }

    // Runs the task's command off the main thread and stores its result text; a
    // task with no counterpart on this system, or whose program is missing, runs nothing.
    QFuture<void> run(const MaintenanceTask& task);

    // Brimstack itself: this process, or another started from the same program.
    static bool isOwn(const ProcessRow& row);
    // Neither Brimstack nor the desktop session's own processes offer a Quit.
    static bool canQuit(const ProcessRow& row);
    // Asks the row's process to quit (its windows closed, else SIGTERM), if it is
    // still the one listed, off the main thread; one that only hid its windows gets
    // SIGTERM after a while. The future resolves once that is done.
    QFuture<void> quit(const ProcessRow& row);

signals:
    void processesChanged();
    void runningChanged();
    void statusChanged();
    void availabilityChanged();

private:
    struct Listing;

    void checkPrograms();
    void listNow();
    void setProcesses(QList<ProcessRow> rows);
    void setRunning(const std::optional<QString>& id);

    Pools& m_pools;
    Services m_services;
    std::unique_ptr<Listing> m_lister;
    QTimer m_next;
    bool m_listing = false;
    QList<ProcessRow> m_processes;
    std::optional<QString> m_running;
    QHash<QString, QString> m_status;
    QHash<QString, QString> m_missingPrograms; // task id → why
    QFuture<void> m_programsChecked;
};
