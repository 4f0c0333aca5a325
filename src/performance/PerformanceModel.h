#pragma once

#include "platform/processes/ProcessSignal.h"
#include "platform/processes/ToolRunner.h"
#include "performance/MaintenanceTask.h"
#include "performance/ProcessRow.h"
#include "util/Shell.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
        // The ordinary quit request to the process of a row, if it is still the one
        // listed, and the wait after it (ProcessSignal::quitIfSame): nothing is sent
        // to a process with no window that can be asked, or whose display cannot be
        // reached. Blocking, for seconds.
        std::function<ProcessSignal::QuitRequest(const ProcessRow& row)> quit;
        // SIGTERM to the process of a row, if it is still the one listed.
        std::function<bool(const ProcessRow& row)> terminate;
        // Why a command cannot run because its program is not installed; empty when it can.
        std::function<QString(const MaintenanceCommands::Command& command)> missingProgram;
        // Whether the process of a row still runs (the one listed); none tells nothing.
        std::function<bool(const ProcessRow& row)> stillRuns;

        // The real ones; `pools` keeps the deadlines of the quits' display
        // conversations, stops their waits when Brimstack shuts down, and must
        // outlive them.
        static Services system(Pools& pools);
    };

    PerformanceModel(Pools& pools, Services services, QObject* parent = nullptr);
    ~PerformanceModel() override;

    const QList<ProcessRow>& processes() const { return m_processes; }
    // Whether a process listed before has ended since: a listing found it gone.
    bool hasEnded(const ProcessRow& row) const { return m_ended.contains(row.key()); }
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
    // Asks the row's process to quit (its windows closed), if it is still the one
    // listed, on a thread that may wait (never one previews or removals use); one
    // that only hid its windows gets SIGTERM after a while. A process with no window
    // that can be asked, or whose display cannot be reached, is sent nothing:
    // endConfirmationNeeded says so. The future
    // resolves once that is done. A row whose request is pending, or whose process
    // awaits the user's choice, is not asked again.
    QFuture<void> quit(const ProcessRow& row);
    // Ends a row's process that quit() could not ask, once the user has confirmed,
    // if it is still the one listed: the quit request again, as a window may have
    // opened or the display come back since, and SIGTERM only if it still cannot be
    // asked; nothing for any other row.
    QFuture<void> endAnyway(const ProcessRow& row);
    // The user chose not to end such a process: its Quit is on again.
    void keepRunning(const ProcessRow& row);
    // From the press of Quit until its request is done and, when the process was
    // asked to end, until a listing started after that shows whether it stayed; for
    // a process with no window to ask, until the user has chosen.
    bool isQuitting(const ProcessRow& row) const;

signals:
    void processesChanged();
    void runningChanged();
    void statusChanged();
    void availabilityChanged();
    void quittingChanged();
    // The row's process shows no window Brimstack can ask to close, or its display
    // could not be reached (`why`: noWindow or unknown): it is ended only if the user
    // confirms (endAnyway).
    void endConfirmationNeeded(const ProcessRow& row, ProcessSignal::QuitRequest why);

private:
    struct Listing;

    void checkPrograms();
    void listNow();
    void setProcesses(QList<ProcessRow> rows, const QSet<ProcessRow::Key>& ended);
    void setRunning(const std::optional<QString>& id);
    QFuture<void> sendQuit(const ProcessRow& row, std::function<ProcessSignal::QuitRequest()> request);

    Pools& m_pools;
    Services m_services;
    std::unique_ptr<Listing> m_lister;
    QTimer m_next;
    bool m_listing = false;
    QList<ProcessRow> m_processes;
    // Listed before, not since, and still running when last looked at: a screen
    // that holds its rows may still show them.
    QList<ProcessRow> m_dropped;
    QSet<ProcessRow::Key> m_ended;
    std::optional<QString> m_running;
    QHash<QString, QString> m_status;
    QHash<QString, QString> m_missingPrograms; // task id → why
    QFuture<void> m_programsChecked;
    QSet<ProcessRow::Key> m_pending;  // requests under way
    // Asked to end, with the number of listings started by then: until a listing
    // started later is applied.
    QHash<ProcessRow::Key, quint64> m_ending;
    quint64 m_listingsStarted = 0;
    QSet<ProcessRow::Key> m_unasked;  // could not be asked: until the user has chosen
};
