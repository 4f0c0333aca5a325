#include "performance/Performance.h"
#include "platform/processes/ProcessDisplay.h"
#include "platform/processes/ProcessSignal.h"
#include "performance/PerformanceModel.h"
#include "support/ProcTree.h"
#include "support/SilentDisplay.h"
#include "support/SystemRoot.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

namespace {

ProcessList::Process record(int pid, const QString& user, qint64 kib, const QString& path)
{
    ProcessList::Process process;
    process.pid = pid;
    process.user = user;
    process.path = path;
    process.residentBytes = kib * 1024;
    return process;
}

QList<int> idsOf(const QList<ProcessRow>& rows)
{
    QList<int> ids;
    for (const ProcessRow& row : rows)
        ids.append(row.id);
    return ids;
}

const QString annName = QStringLiteral("ann");

TEST(TopProcesses, KeepsTheUsersTenHeaviestInListingOrderOfTies)
{
    QList<ProcessList::Process> listed;
    for (int pid = 1; pid <= 12; ++pid)
        listed.append(record(pid, annName, pid * 100, QStringLiteral("/usr/bin/p") + QString::number(pid)));
    listed.append(record(20, QStringLiteral("anna"), 999'999, QStringLiteral("/usr/bin/other"))); // not ann
    listed.append(record(21, QStringLiteral("root"), 999'999, QStringLiteral("/usr/bin/root")));
    listed.append(record(0, annName, 999'999, QStringLiteral("/usr/bin/zero")));
    listed.append(record(-1, annName, 999'999, QStringLiteral("/usr/bin/negative")));
    listed.append(record(30, annName, 500, QStringLiteral("/usr/bin/tie-a")));
    listed.append(record(31, annName, 500, QStringLiteral("/usr/bin/tie-b")));

    const QList<ProcessRow> rows = Performance::topProcesses(listed, annName);
    EXPECT_EQ(idsOf(rows), QList<int>({12, 11, 10, 9, 8, 7, 6, 5, 30, 31}));
    EXPECT_EQ(rows.first().memory, 1'228'800);

    EXPECT_EQ(idsOf(Performance::topProcesses(listed.mid(0, 3), annName)), QList<int>({3, 2, 1}));
    EXPECT_TRUE(Performance::topProcesses(listed.mid(12, 2), annName).isEmpty());
    EXPECT_TRUE(Performance::topProcesses({}, annName).isEmpty());
}

TEST(TopProcesses, ReadsAProcTree)
{
    ProcTree proc;
    const QString user = Performance::userName();
    proc.addProcess(40, ProcTree::statLine(40, "Photo Tool", 10, 10, 0, 1024 * 1024 / ProcTree::pageSize),
                    QStringLiteral("/Applications/Photo Tool.app/Contents/MacOS/Photo Tool"));
    proc.addProcess(41, ProcTree::statLine(41, "worker", 0, 0, 0, 2));
    proc.addProcess(42, ProcTree::statLine(42, "my (odd) tool", 0, 0, 5, 3), QStringLiteral("/opt/My Tools/tool x"));

    const QList<ProcessRow> rows = Performance::topProcesses(ProcessList::list(proc.path()), user);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, QStringLiteral("Photo Tool"));
    EXPECT_EQ(rows[0].memory, 1'048'576); // 1024 KiB
    EXPECT_EQ(rows[0].path, QStringLiteral("/Applications/Photo Tool.app/Contents/MacOS/Photo Tool"));
    EXPECT_EQ(rows[1].name, QStringLiteral("tool x"));
    EXPECT_EQ(rows[1].startTicks, 5);
    EXPECT_EQ(rows[2].name, QStringLiteral("worker")); // no executable: the command name
}

TEST(TopProcesses, DisplayNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/Applications/Photo Tool.app/Contents/MacOS/Photo Tool", "Photo Tool"},
        {"/Applications/Outer.app/Contents/Frameworks/Inner.framework/Versions/A/Inner Agent.app/Contents/MacOS/"
         "Inner Agent",
         "Outer"},
        {"/usr/lib/firefox-esr/firefox-esr", "firefox-esr"},
        {"bash", "bash"},
        {"/opt/x.APP/run", "run"}, // the bundle test is case-sensitive
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(Performance::displayName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

// A failed run is told in a line of our own, never with a shell's or a tool's
// error text.
TEST(PerformanceResult, SaysWhatWentWrongInItsOwnWords)
{
    const QString shellError = QStringLiteral("/bin/sh: 1: /usr/bin/tmutil: not found");
    const struct
    {
        Shell::AdminResult result;
        const char* text;
    } admin[] = {
        {{true, QStringLiteral("ignored"), false, {}}, "Done ✓"},
        {{false, shellError, false, {}}, "Didn't finish: the command failed."},
        {{false, QString(200, u'x'), false, {}}, "Didn't finish: the command failed."},
        {{false, QStringLiteral("Request dismissed"), true, {}}, "Didn't finish: the password prompt was cancelled."},
    };
    for (const auto& [result, text] : admin)
        EXPECT_EQ(Performance::resultText(result), QString::fromUtf8(text)) << result.message.toStdString();

    ToolRunner::Result exited;
    exited.exitCode = 2;
    exited.output = shellError;
    ToolRunner::Result missing;
    missing.failure = QStringLiteral("No such file or directory");
    ToolRunner::Result slow;
    slow.signal = 15;
    slow.timedOut = true;
    ToolRunner::Result killed;
    killed.signal = 9;
    ToolRunner::Result fine;
    fine.exitCode = 0;
    fine.output = QStringLiteral("ignored");
    const struct
    {
        ToolRunner::Result result;
        const char* text;
    } tools[] = {
        {fine, "Done ✓"},
        {exited, "Didn't finish: the command failed (exit status 2)."},
        {missing, "Didn't finish: its tool could not be started."},
        {slow, "Didn't finish: it took too long and was stopped."},
        {killed, "Didn't finish: the command failed."},
    };
    for (const auto& [result, text] : tools)
        EXPECT_EQ(Performance::resultText(result), QString::fromUtf8(text));
}

TEST(PerformanceTasks, TableAndThisSystemsCommands)
{
    const QList<MaintenanceTask>& tasks = Performance::tasks();
    ASSERT_EQ(tasks.size(), 5);
    QStringList ids;
    QStringList admin;
    for (const MaintenanceTask& task : tasks) {
        ids.append(task.id);
        if (task.admin)
            admin.append(task.id);
    }
    EXPECT_EQ(ids, QStringList({QStringLiteral("ram"), QStringLiteral("dns"), QStringLiteral("spotlight"),
                                QStringLiteral("snapshots"), QStringLiteral("launchservices")}));
    EXPECT_EQ(admin, ids.mid(0, 4));
    EXPECT_EQ(tasks[0].command.line, QStringLiteral("/bin/sync; echo 3 > /proc/sys/vm/drop_caches"));
    EXPECT_EQ(tasks[1].command.line, QStringLiteral("/usr/bin/resolvectl flush-caches"));
    EXPECT_EQ(tasks[2].command.line, QStringLiteral("/usr/bin/updatedb"));
    // Linux keeps no local Time Machine snapshots: the task says so and runs nothing.
    EXPECT_TRUE(tasks[3].command.line.isEmpty());
    EXPECT_TRUE(tasks[3].command.tool.isEmpty());
    EXPECT_EQ(tasks[3].command.unavailable, QStringLiteral("There are no local Time Machine snapshots on Linux."));
    for (const MaintenanceTask& task : tasks)
        EXPECT_EQ(task.command.isAvailable(), task.id != QStringLiteral("snapshots")) << task.id.toStdString();
    EXPECT_EQ(tasks[4].title, QStringLiteral("Rebuild Application Menu Cache"));
}

// A task's program is looked for where a session finds programs, here under the
// test's system root; one not installed is named with the package that brings it.
TEST(PerformanceTasks, AMissingProgramIsNamedWithItsPackage)
{
    SystemRoot root;
    const QString updatedb = root.createFile(QStringLiteral("usr/bin/updatedb"), QByteArray("#!/bin/sh\n"));
    QFile::setPermissions(updatedb, QFile::permissions(updatedb) | QFileDevice::ExeOwner);
    root.createDir(QStringLiteral("usr/bin"));
    const struct
    {
        const char* id;
        QString why;
    } cases[] = {
        {"ram", {}}, // the base system's own
        {"spotlight", {}},
        {"dns", QStringLiteral("Not installed here: resolvectl comes with the systemd-resolved package.")},
        {"launchservices",
         QStringLiteral("Not installed here: update-desktop-database comes with the desktop-file-utils package.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaintenanceCommands::missingProgram(MaintenanceCommands::of(QLatin1String(c.id))), c.why) << c.id;

    root.createFile(QStringLiteral("usr/bin/update-desktop-database"));
    EXPECT_EQ(MaintenanceCommands::missingProgram(MaintenanceCommands::of(QStringLiteral("launchservices"))), QString());
}

// Runners that answer as the test says and record what they were given.
class PerformanceModelTest : public ::testing::Test
{
protected:
    PerformanceModel::Services services()
    {
        return {
            [this] {
                listGate.pass();
                QMutexLocker lock(&mutex);
                ++listings;
                return listed;
            },
            [this](const QString& line) {
                QMutexLocker lock(&mutex);
                adminLines.append(line);
                return adminAnswer;
            },
            [this](const ToolRunner::Command& command) {
                {
                    QMutexLocker lock(&mutex);
                    tools.append(QStringList{command.program} + command.arguments);
                }
                return toolAnswer ? *toolAnswer : ToolRunner::run(command);
            },
            [this](const ProcessRow& row) {
                quitGate.pass();
                QMutexLocker lock(&mutex);
                quitted.append(row.id);
                quitThread = QThread::currentThread();
                return quitAnswer;
            },
            [this](const ProcessRow& row) {
                QMutexLocker lock(&mutex);
                terminated.append(row.id);
                return true;
            },
            [this](const MaintenanceCommands::Command& command) { return missingPrograms.value(command.program); },
            [](const ProcessRow&) { return true; },
        };
    }

    QList<int> quittedSoFar()
    {
        QMutexLocker lock(&mutex);
        return quitted;
    }

    QList<int> terminatedSoFar()
    {
        QMutexLocker lock(&mutex);
        return terminated;
    }

    const MaintenanceTask& task(const QString& id) const
    {
        for (const MaintenanceTask& found : Performance::tasks()) {
            if (found.id == id)
                return found;
        }
        return Performance::tasks().first();
    }

    QMutex mutex;
    QList<ProcessRow> listed{{7, QStringLiteral("tool"), 1.5, 2048, QStringLiteral("/usr/bin/tool"), 10, {}}};
    int listings = 0;
    WorkerGate listGate;
    QStringList adminLines;
    Shell::AdminResult adminAnswer{true, {}, false, {}};
    QList<QStringList> tools;
    std::optional<ToolRunner::Result> toolAnswer;
    QList<int> quitted;
    QThread* quitThread = nullptr;
    WorkerGate quitGate;
    ProcessSignal::QuitRequest quitAnswer = ProcessSignal::QuitRequest::windowsClosed;
    QList<int> terminated;
    QHash<QString, QString> missingPrograms; // program → why it cannot run
    Pools pools;
    PerformanceModel model{pools, services()};
};

TEST_F(PerformanceModelTest, RunsAdministratorCommandsOffTheMainThread)
{
    QSignalSpy running(&model, &PerformanceModel::runningChanged);
    const QFuture<void> done = model.run(task(QStringLiteral("ram")));
    EXPECT_EQ(model.running(), QStringLiteral("ram"));
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(adminLines, QStringList{QStringLiteral("/bin/sync; echo 3 > /proc/sys/vm/drop_caches")});
    EXPECT_EQ(model.status().value(QStringLiteral("ram")), QStringLiteral("Done ✓"));
    EXPECT_FALSE(model.running());
    EXPECT_EQ(running.count(), 2);

    adminAnswer = {false, QString(200, u'm'), false, {}};
    ASSERT_TRUE(waitFor(model.run(task(QStringLiteral("ram")))));
    EXPECT_EQ(model.status().value(QStringLiteral("ram")), QStringLiteral("Didn't finish: the command failed."));
}

TEST_F(PerformanceModelTest, ATaskWithNoCounterpartRunsNothing)
{
    QSignalSpy running(&model, &PerformanceModel::runningChanged);
    ASSERT_TRUE(waitFor(model.run(task(QStringLiteral("snapshots")))));
    EXPECT_TRUE(adminLines.isEmpty());
    EXPECT_TRUE(tools.isEmpty());
    EXPECT_EQ(running.count(), 0);
    EXPECT_FALSE(model.status().contains(QStringLiteral("snapshots")));
}

TEST_F(PerformanceModelTest, ATaskWhoseProgramIsMissingSaysWhyAndRunsNothing)
{
    missingPrograms.insert(QStringLiteral("/usr/bin/updatedb"), QStringLiteral("Not installed here."));
    PerformanceModel checked(pools, services());
    QSignalSpy changed(&checked, &PerformanceModel::availabilityChanged);
    ASSERT_TRUE(waitFor(checked.programsChecked()));
    // A look that ended before the constructor returned told no one yet: the screen
    // reads the model when it is built.
    EXPECT_LE(changed.count(), 1);
    EXPECT_EQ(checked.unavailable(task(QStringLiteral("spotlight"))), QStringLiteral("Not installed here."));
    EXPECT_EQ(checked.unavailable(task(QStringLiteral("snapshots"))),
              QStringLiteral("There are no local Time Machine snapshots on Linux."));
    EXPECT_EQ(checked.unavailable(task(QStringLiteral("dns"))), QString());

    ASSERT_TRUE(waitFor(checked.run(task(QStringLiteral("spotlight")))));
    EXPECT_TRUE(adminLines.isEmpty());
    EXPECT_FALSE(checked.status().contains(QStringLiteral("spotlight")));
}

TEST_F(PerformanceModelTest, RunsThePlainToolWithItsFolderAsOneArgument)
{
    TestDir data;
    const QString dataHome = data.createDir(QStringLiteral("my data"));
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    const MaintenanceTask launchServices{QStringLiteral("launchservices"), {}, {}, {}, false,
                                         MaintenanceCommands::of(QStringLiteral("launchservices"))};
    qputenv("XDG_DATA_HOME", saved);
    toolAnswer = ToolRunner::Result{1, {}, QStringLiteral("no such folder"), {}, false, false, {}, false};

    ASSERT_TRUE(waitFor(model.run(launchServices)));
    EXPECT_EQ(tools, QList<QStringList>({{QStringLiteral("/usr/bin/update-desktop-database"),
                                          dataHome + QStringLiteral("/applications")}}));
    EXPECT_EQ(model.status().value(QStringLiteral("launchservices")),
              QStringLiteral("Didn't finish: the command failed (exit status 1)."));
}

TEST_F(PerformanceModelTest, AMissingToolFailsInOurOwnWords)
{
    MaintenanceTask missing = task(QStringLiteral("launchservices"));
    missing.command.tool = QStringLiteral("/nonexistent/update-desktop-database");
    ASSERT_TRUE(waitFor(model.run(missing)));
    EXPECT_EQ(model.status().value(QStringLiteral("launchservices")),
              QStringLiteral("Didn't finish: its tool could not be started."));
}

TEST_F(PerformanceModelTest, ListsAgainAfterEachListingUntilStopped)
{
    QSignalSpy stored(&model, &PerformanceModel::processesChanged);
    model.startListing();
    ASSERT_TRUE(stored.wait(5000));
    EXPECT_EQ(model.processes().size(), 1);
    ASSERT_TRUE(stored.wait(PerformanceModel::refreshMs + 5000));
    model.stopListing();
    EXPECT_FALSE(model.isListing());
    EXPECT_FALSE(stored.wait(PerformanceModel::refreshMs + 500));
}

TEST_F(PerformanceModelTest, SessionProcessesAndBadIdsAreNeverQuit)
{
    const ProcessRow shell{99, QStringLiteral("gnome-shell"), 0, 1, QStringLiteral("/usr/bin/gnome-shell"), 1, {}};
    const ProcessRow bus{98, QStringLiteral("dbus-daemon"), 0, 1, QStringLiteral("/usr/bin/dbus-daemon"), 1, {}};
    const ProcessRow everyone{-1, QStringLiteral("x"), 0, 1, QStringLiteral("/usr/bin/x"), 1, {}};
    const ProcessRow group{0, QStringLiteral("x"), 0, 1, QStringLiteral("/usr/bin/x"), 1, {}};
    const ProcessRow editor{97, QStringLiteral("editor"), 0, 1, QStringLiteral("/usr/bin/editor"), 1, {}};
    for (const ProcessRow& row : {shell, bus, everyone, group, editor})
        ASSERT_TRUE(waitFor(model.quit(row)));
    EXPECT_EQ(quittedSoFar(), QList<int>{97});
    EXPECT_FALSE(PerformanceModel::canQuit(shell));
    EXPECT_TRUE(PerformanceModel::canQuit(editor));
}

// The request may wait on a slow X server, and for the process to end: the screen
// must not, and a Quit press never queues behind a long scan.
TEST_F(PerformanceModelTest, AsksToQuitOffTheMainThread)
{
    QSemaphore scansHeld;
    const int scanThreads = pools.scans().maxThreadCount();
    for (int i = 0; i < scanThreads; ++i)
        pools.scans().start([&scansHeld] { scansHeld.acquire(); });
    const ProcessRow editor{97, QStringLiteral("editor"), 0, 1, QStringLiteral("/usr/bin/editor"), 1, {}};
    const bool asked = waitFor(model.quit(editor));
    scansHeld.release(scanThreads);
    pools.scans().waitForDone(); // the semaphore outlives every task that waits on it
    ASSERT_TRUE(asked);
    QMutexLocker lock(&mutex);
    EXPECT_EQ(quitted, QList<int>{97});
    EXPECT_NE(quitThread, nullptr);
    EXPECT_NE(quitThread, QThread::currentThread());
}

// A quit waits seconds for the application to save and end: quits pending on
// every row still leave the threads of previews, thumbnails and removals free, and a
// row's Quit does nothing more while its request is pending.
TEST_F(PerformanceModelTest, PendingQuitsLeaveTheInteractivePoolFree)
{
    QList<ProcessRow> rows;
    for (int id = 1; id <= 10; ++id)
        rows.append({200 + id, QStringLiteral("editor"), 0, 1, QStringLiteral("/usr/bin/editor"), id, {}});
    quitGate.close();
    QList<QFuture<void>> quits;
    for (const ProcessRow& row : rows)
        quits.append(model.quit(row));
    for (const ProcessRow& row : rows)
        EXPECT_TRUE(model.isQuitting(row));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pools.quits().activeThreadCount() == int(rows.size()); }, kPatienceMs));

    EXPECT_EQ(pools.interactive().activeThreadCount(), 0);
    EXPECT_TRUE(waitFor(QtConcurrent::run(&pools.interactive(), [] {})));
    EXPECT_TRUE(waitFor(model.quit(rows[0]))); // pending: not asked again
    quitGate.open();
    for (const QFuture<void>& quit : quits)
        ASSERT_TRUE(waitFor(quit));
    EXPECT_EQ(quittedSoFar().size(), rows.size());

    // Asked to end, a process keeps its Quit off until a listing shows whether it
    // stayed.
    EXPECT_TRUE(model.isQuitting(rows[0]));
    QSignalSpy stored(&model, &PerformanceModel::processesChanged);
    model.startListing();
    ASSERT_TRUE(stored.wait(kPatienceMs));
    model.stopListing();
    EXPECT_FALSE(model.isQuitting(rows[0]));
}

// A listing that started before a request was done may have read the process just
// before it ended: only a listing started after the request puts its Quit back on.
TEST_F(PerformanceModelTest, OnlyAListingStartedAfterTheRequestPutsItsQuitBackOn)
{
    const ProcessRow tool = listed.first();
    QSignalSpy stored(&model, &PerformanceModel::processesChanged);
    listGate.close();
    model.startListing();
    ASSERT_TRUE(waitFor(model.quit(tool)));
    EXPECT_TRUE(model.isQuitting(tool));
    listGate.open();
    ASSERT_TRUE(stored.wait(kPatienceMs));
    EXPECT_EQ(model.processes(), listed);
    EXPECT_TRUE(model.isQuitting(tool));

    model.stopListing();
    model.startListing();
    ASSERT_TRUE(stored.wait(kPatienceMs));
    model.stopListing();
    EXPECT_FALSE(model.isQuitting(tool)); // it stayed
}

// A process with no window that can be asked to close is sent nothing: the model
// says so once, its Quit stays off until the user has chosen, and only the user's
// confirmation ends it, once. Confirmed minutes later, it is asked first all the
// same: a window it has opened since is asked to close, and it is not ended.
TEST_F(PerformanceModelTest, AProcessWithoutAWindowIsEndedOnlyOnceTheUserConfirms)
{
    const ProcessRow service{97, QStringLiteral("service"), 0, 1, QStringLiteral("/usr/bin/service"), 1, {}};
    const ProcessRow other{96, QStringLiteral("other"), 0, 1, QStringLiteral("/usr/bin/other"), 1, {}};
    const ProcessRow daemon{95, QStringLiteral("daemon"), 0, 1, QStringLiteral("/usr/bin/daemon"), 1, {}};
    const ProcessRow editor{94, QStringLiteral("editor"), 0, 1, QStringLiteral("/usr/bin/editor"), 1, {}};
    QList<int> asked;
    QObject::connect(&model, &PerformanceModel::endConfirmationNeeded, [&](const ProcessRow& row) { asked.append(row.id); });
    quitAnswer = ProcessSignal::QuitRequest::noWindow;
    ASSERT_TRUE(waitFor(model.quit(service)));
    EXPECT_EQ(asked, QList<int>{97});
    EXPECT_TRUE(model.isQuitting(service)); // the user is choosing: its Quit is off
    ASSERT_TRUE(waitFor(model.quit(service)));
    EXPECT_EQ(asked, QList<int>{97});
    EXPECT_EQ(quittedSoFar(), QList<int>{97});
    ASSERT_TRUE(waitFor(model.endAnyway(other))); // never found so: nothing
    EXPECT_TRUE(terminatedSoFar().isEmpty());

    ASSERT_TRUE(waitFor(model.endAnyway(service)));
    EXPECT_EQ(quittedSoFar(), QList<int>({97, 97}));
    EXPECT_EQ(terminatedSoFar(), QList<int>{97});
    ASSERT_TRUE(waitFor(model.endAnyway(service)));
    EXPECT_EQ(terminatedSoFar(), QList<int>{97});

    // Cancelled: its Quit is on again, and nothing is sent.
    ASSERT_TRUE(waitFor(model.quit(daemon)));
    model.keepRunning(daemon);
    EXPECT_FALSE(model.isQuitting(daemon));
    ASSERT_TRUE(waitFor(model.endAnyway(daemon)));
    EXPECT_EQ(terminatedSoFar(), QList<int>{97});

    ASSERT_TRUE(waitFor(model.quit(editor)));
    quitAnswer = ProcessSignal::QuitRequest::declined; // a save prompt has opened
    ASSERT_TRUE(waitFor(model.endAnyway(editor)));
    EXPECT_EQ(quittedSoFar().count(94), 2);
    EXPECT_EQ(terminatedSoFar(), QList<int>{97});
    EXPECT_FALSE(model.isQuitting(editor));
}

// Brimstack's own rows stay listed but offer no Quit: this process, and any
// other started from the same program.
TEST_F(PerformanceModelTest, BrimstackItselfIsNeverQuit)
{
    const QString program = QCoreApplication::applicationFilePath();
    const ProcessRow self{int(QCoreApplication::applicationPid()), QStringLiteral("brimstack"), 0, 1,
                          QStringLiteral("/elsewhere/brimstack"), 1, {}};
    const ProcessRow sibling{4242, QStringLiteral("brimstack"), 0, 1, program, 1, {}};
    const ProcessRow other{4243, QStringLiteral("editor"), 0, 1, QStringLiteral("/usr/bin/editor"), 1, {}};
    for (const ProcessRow& row : {self, sibling, other})
        ASSERT_TRUE(waitFor(model.quit(row)));
    EXPECT_EQ(quittedSoFar(), QList<int>{4243});
    EXPECT_TRUE(PerformanceModel::isOwn(self));
    EXPECT_TRUE(PerformanceModel::isOwn(sibling));
    EXPECT_FALSE(PerformanceModel::canQuit(sibling));
}

TEST(ProcessSignal, ReachesOnlyTheProcessThatWasListed)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const int pid = int(sleeper.processId());
    std::optional<ProcessList::Process> listed;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        listed = ProcessList::find(pid);
        return listed && listed->path.endsWith(QStringLiteral("sleep"));
    }, kPatienceMs));

    // A pid now running another program, or started at another time, is someone else.
    EXPECT_FALSE(ProcessSignal::sendIfSame(pid, listed->path, listed->startTicks + 1, SIGTERM));
    EXPECT_FALSE(ProcessSignal::sendIfSame(pid, QStringLiteral("/usr/bin/other"), listed->startTicks, SIGTERM));
    EXPECT_FALSE(ProcessSignal::sendIfSame(0, listed->path, listed->startTicks, SIGTERM));
    EXPECT_FALSE(ProcessSignal::sendIfSame(-1, listed->path, listed->startTicks, SIGTERM));
    EXPECT_FALSE(sleeper.waitForFinished(100));

    EXPECT_TRUE(ProcessSignal::sendIfSame(pid, listed->path, listed->startTicks, SIGTERM));
    ASSERT_TRUE(sleeper.waitForFinished(10000));
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
}

namespace {

// The row Performance shows for a test's sleeping process.
ProcessRow sleepRow(const ProcessList::Process& p)
{
    ProcessRow row;
    row.id = p.pid;
    row.name = QStringLiteral("sleep");
    row.path = p.path;
    row.startTicks = p.startTicks;
    return row;
}

} // namespace

// Brimstack's own shutdown waits on no display without a deadline: with a quit
// pending on a display that never answers, the app's pools are destroyed once that
// conversation has ended by its deadline, and the process, whose windows could
// not be asked, is sent nothing.
TEST(PerformanceShutdown, APendingQuitOnASilentDisplayHoldsNoShutdown)
{
    const SilentDisplay silent;
    ASSERT_FALSE(silent.display().isEmpty()) << "no display number was free";
    ProcessOnDisplay app(silent.display());
    const ProcessRow row = sleepRow(app.record());
    ASSERT_GT(row.id, 0);

    auto pools = std::make_unique<Pools>();
    {
        PerformanceModel model(*pools, PerformanceModel::Services::system(*pools));
        model.quit(row);
        EXPECT_TRUE(model.isQuitting(row));
        // A quit the shutdown came before asks nothing: this one is talking already.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pools->displays().watching() > 0; }, kPatienceMs))
            << "the quit never reached the display";
    }
    QThreadPool shutdown;
    const QFuture<void> destroyed = QtConcurrent::run(&shutdown, [&pools] { pools.reset(); });
    ASSERT_TRUE(waitFor(destroyed)) << "the pools wait on the display";
    EXPECT_TRUE(app.running());
}

// Nor does a quit in its wait after its close request: destroying the pools stops
// that wait, the quit reads stopped, and the process, which may still be saving,
// is sent nothing on the way out.
TEST(PerformanceShutdown, AQuitInItsWaitHoldsNoShutdown)
{
    using ProcessSignal::QuitRequest;
    ProcessOnDisplay app(QStringLiteral(":65535"));
    const ProcessRow row = sleepRow(app.record());
    ASSERT_GT(row.id, 0);

    auto pools = std::make_unique<Pools>();
    std::atomic<bool> waiting = false;
    std::atomic<QuitRequest> settled = QuitRequest::notSent;
    {
        PerformanceModel::Services services = PerformanceModel::Services::system(*pools);
        // The windows were asked to close: what follows is the wait, as the real quit's.
        services.quit = [&shared = *pools, &waiting, &settled](const ProcessRow& quitting) {
            const auto deadline = std::chrono::steady_clock::now() + ProcessSignal::quitWait;
            waiting = true;
            settled = ProcessSignal::settleQuitIfSame(quitting.id, quitting.path, quitting.startTicks, deadline,
                                                      ProcessDisplay::of(quitting.id), {}, shared.displays(),
                                                      shared.stopping());
            return settled.load();
        };
        PerformanceModel model(*pools, services);
        model.quit(row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.load(); }, kPatienceMs));
    }
    QThreadPool shutdown;
    const QFuture<void> destroyed = QtConcurrent::run(&shutdown, [&pools] { pools.reset(); });
    ASSERT_TRUE(waitFor(destroyed)) << "the pools wait out the quit";
    EXPECT_EQ(settled.load(), QuitRequest::stopped);
    EXPECT_TRUE(app.running());
}

// Nor does an End Anyway that the shutdown overtakes: the process, asked again and
// still without a window, is sent nothing on the way out.
TEST(PerformanceShutdown, AnEndAnywayOvertakenByTheShutdownSendsNothing)
{
    const ProcessRow service{97, QStringLiteral("service"), 0, 1, QStringLiteral("/usr/bin/service"), 1, {}};
    auto pools = std::make_unique<Pools>();
    std::atomic<int> asks = 0;
    std::atomic<bool> ended = false;
    {
        PerformanceModel::Services services = PerformanceModel::Services::system(*pools);
        // Asked again, it answers once Brimstack is going.
        services.quit = [stop = pools->stopping(), &asks](const ProcessRow&) {
            if (asks++ > 0) {
                std::mutex mutex;
                std::condition_variable_any going;
                std::unique_lock lock(mutex);
                going.wait(lock, stop, [] { return false; });
            }
            return ProcessSignal::QuitRequest::noWindow;
        };
        services.terminate = [&ended](const ProcessRow&) { return ended = true; };
        PerformanceModel model(*pools, services);
        ASSERT_TRUE(waitFor(model.quit(service)));
        model.endAnyway(service);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asks.load() == 2; }, kPatienceMs));
    }
    QThreadPool shutdown;
    const QFuture<void> destroyed = QtConcurrent::run(&shutdown, [&pools] { pools.reset(); });
    ASSERT_TRUE(waitFor(destroyed)) << "the pools wait out the end";
    EXPECT_FALSE(ended.load());
}

} // namespace
