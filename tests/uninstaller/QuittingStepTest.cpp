#include "uninstaller/QuittingStep.h"
#include "uninstaller/UninstallPlan.h"

#include "ModelFixture.h"
#include "platform/processes/DisplayDeadlines.h"
#include "platform/processes/ProcessSignal.h"
#include "support/SilentDisplay.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>

namespace {

using namespace std::chrono_literals;

constexpr int quitRequest = -1; // the ordinary quit request, recorded among the signals

struct Sent
{
    int pid;
    int signal;
    bool delivered;
    friend bool operator==(const Sent&, const Sent&) = default;
};

// A quitting step's services that write down what they are asked.
struct Recorder
{
    QList<Sent> sent;
    QList<QStringList> runs;
    int pauses = 0;
    std::function<bool(const RecordedProcess&, int)> signal = [](const RecordedProcess&, int) { return false; };
    std::function<bool(const RecordedProcess&)> quit = [](const RecordedProcess&) { return true; };

    QuittingStep::Services services()
    {
        return {[this](const RecordedProcess& process) {
                    const bool delivered = quit(process);
                    sent.append({process.pid, quitRequest, delivered});
                    return delivered;
                },
                [this](const RecordedProcess& process, int sig) {
                    const bool delivered = signal(process, sig);
                    sent.append({process.pid, sig, delivered});
                    return delivered;
                },
                [this](const QString& tool, const QStringList& args) {
                    runs.append(QStringList{tool} + args);
                    return ToolRunner::Result{};
                },
                [this](std::chrono::milliseconds) { ++pauses; },
                {}};
    }
};

TEST(QuittingStepTest, QuitsWaitsForcesThenStopsAgentsAndUserProcesses)
{
    QuittingStep step;
    step.applications = {{10, QStringLiteral("alice"), QStringLiteral("/A.app/Contents/MacOS/a"), 1}};
    step.userAgents = {QStringLiteral("/home/alice/Library/LaunchAgents/com.example.plist")};
    step.uid = 501;
    step.userProcesses = {{11, QStringLiteral("alice"), QStringLiteral("/A.app/Contents/MacOS/helper"), 2}};
    Recorder recorder;
    int asked = 0;
    // The application answers two checks, then has ended.
    recorder.signal = [&](const RecordedProcess&, int sig) { return sig != 0 || ++asked <= 2; };

    step.run(recorder.services());

    EXPECT_EQ(recorder.sent, (QList<Sent>{{10, quitRequest, true}, {10, 0, true}, {10, 0, true}, {10, 0, false},
                                          {10, SIGKILL, true}, {11, SIGTERM, true}}));
    EXPECT_EQ(recorder.runs, (QList<QStringList>{{QStringLiteral("/bin/launchctl"), QStringLiteral("bootout"), QStringLiteral("gui/501"), step.userAgents.first()}}));
    EXPECT_EQ(recorder.pauses, 3) << "two waits for the application, one to settle";
}

TEST(QuittingStepTest, GivesUpWaitingAfterTwentyFiveChecks)
{
    QuittingStep step;
    step.applications = {{10, QStringLiteral("alice"), QStringLiteral("/A.app/a"), 1}};
    Recorder recorder;
    recorder.signal = [](const RecordedProcess&, int) { return true; };
    step.run(recorder.services());
    EXPECT_EQ(recorder.pauses, 26);
    EXPECT_EQ(recorder.sent.last(), (Sent{10, SIGKILL, true}));
}

// An application that only hid its windows is still running after the wait: it
// gets SIGTERM and a while to end before it is forced; one still showing a window
// (a save prompt) is forced at once, as before.
TEST(QuittingStepTest, AnApplicationThatHidItsWindowsIsTerminatedBeforeItIsForced)
{
    QuittingStep step;
    step.applications = {{10, QStringLiteral("alice"), QStringLiteral("/A.app/a"), 1},
                         {12, QStringLiteral("alice"), QStringLiteral("/A.app/b"), 3}};
    Recorder recorder;
    bool terminated = false;
    recorder.signal = [&](const RecordedProcess& process, int sig) {
        if (process.pid != 10)
            return true;
        if (terminated)
            return false; // it ended on SIGTERM
        terminated = sig == SIGTERM;
        return true;
    };
    QuittingStep::Services services = recorder.services();
    QList<int> looked;
    services.showsWindow = [&](const RecordedProcess& process) {
        looked.append(process.pid);
        return process.pid == 12;
    };

    step.run(services);

    EXPECT_EQ(looked, (QList<int>{10, 12}));
    EXPECT_TRUE(recorder.sent.contains(Sent{10, SIGTERM, true}));
    EXPECT_FALSE(recorder.sent.contains(Sent{12, SIGTERM, true}));
    EXPECT_EQ(recorder.sent.mid(recorder.sent.size() - 2), (QList<Sent>{{10, SIGKILL, false}, {12, SIGKILL, true}}));
    EXPECT_EQ(recorder.pauses, 25 + 10 + 1) << "the wait, a while after SIGTERM, the settling";
}

// An application running from a bundle under the system root, started by the test.
// Running applications are also found by bundle identifier, so each test process
// gives its own: tests run side by side must never quit each other's application.
class RealProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString identifier = QStringLiteral("com.example.app%1").arg(QCoreApplication::applicationPid());
        fixture.createBundle(QStringLiteral("Applications/Example.app"),
                             AppFixture::bundleInfo(identifier, QStringLiteral("Example")));
        child = fixture.startAt(QStringLiteral("Applications/Example.app/Contents/MacOS/Example"));
        ASSERT_EQ(child->state(), QProcess::Running);
        executable = fixture.sysroot().path(QStringLiteral("Applications/Example.app/Contents/MacOS/Example"));
        ASSERT_TRUE(waitFor(fixture.model.load()));
        fixture.select(fixture.sysroot().path(QStringLiteral("Applications/Example.app")));
        ASSERT_TRUE(fixture.model.current());
    }

    // Builds the plan from the process table `table` gives, then runs its quitting
    // step as the removal service would after the user's confirmation.
    void quitWith(std::function<QList<ProcessList::Process>()> table, QuittingStep::Services services)
    {
        UninstallerModel::Services s = fixture.services();
        s.processes = std::move(table);
        s.quitting = std::move(services);
        Pools pools;
        UninstallerModel model(pools, testSettings().exclusions, s);
        model.setApps(fixture.model.apps());
        model.select(fixture.model.current()->url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.scanning(); }, kPatienceMs));
        fixture.plans.clear();
        ASSERT_TRUE(waitFor(model.uninstall()));
        ASSERT_EQ(fixture.plans.size(), 1);
        ASSERT_TRUE(waitFor(fixture.plans.first().prelude()));
    }

    ModelFixture fixture;
    DisplayDeadlines deadlines;
    QProcess* child = nullptr;
    QString executable;
};

TEST_F(RealProcessTest, TheQuitRequestReachesTheRunningApplication)
{
    Recorder recorder;
    recorder.signal = [](const RecordedProcess& process, int sig) {
        return ProcessSignal::sendIfSame(process.pid, process.executable, process.startTicks, sig);
    };
    recorder.quit = [this](const RecordedProcess& process) {
        // No display: the uninstall's quit ends a process with no window with SIGTERM.
        return ProcessSignal::askOrTerminateIfSame(process.pid, process.executable, process.startTicks, XDisplay{},
                                                   deadlines);
    };
    QuittingStep::Services services = recorder.services();
    services.pause = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); };
    const int pid = int(child->processId());

    quitWith([] { return ProcessList::list(); }, services);

    ASSERT_TRUE(QTest::qWaitFor([&] { return child->state() == QProcess::NotRunning; }, kPatienceMs));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(child->exitCode(), SIGTERM);
    EXPECT_TRUE(recorder.sent.contains(Sent{pid, quitRequest, true}));
}

TEST_F(RealProcessTest, APidWhoseStartTimeNoLongerMatchesIsNeverSignalled)
{
    // The table the plan is built from shows the pid with another start time: the
    // process that has the pid now is not the one recorded.
    const qint64 pid = child->processId();
    const auto stale = [pid] {
        QList<ProcessList::Process> table = ProcessList::list();
        for (ProcessList::Process& process : table) {
            if (process.pid == pid)
                process.startTicks += 1;
        }
        return table;
    };
    Recorder recorder;
    recorder.signal = [](const RecordedProcess& process, int sig) {
        return ProcessSignal::sendIfSame(process.pid, process.executable, process.startTicks, sig);
    };
    recorder.quit = [this](const RecordedProcess& process) {
        // No display: the uninstall's quit ends a process with no window with SIGTERM.
        return ProcessSignal::askOrTerminateIfSame(process.pid, process.executable, process.startTicks, XDisplay{},
                                                   deadlines);
    };

    quitWith(stale, recorder.services());

    EXPECT_FALSE(recorder.sent.isEmpty());
    for (const Sent& sent : recorder.sent)
        EXPECT_FALSE(sent.delivered) << sent.signal;
    EXPECT_EQ(child->state(), QProcess::Running);
    EXPECT_EQ(ProcessList::find(int(pid))->path, executable);
}

// The administrator line run as this user against processes of its own: the guard
// lets the recorded process be ended and keeps alive the one whose start time differs
// and the one that only claimed, by its first argument, to run from the bundle.
// The Uninstaller's quitting step asks on the display the application uses; one
// that never answers holds it only until the conversation's deadline: the quit,
// confirmed by the user already, goes on to SIGTERM, and whether a window shows
// counts as none.
TEST(QuittingStepSilentDisplayTest, ADisplayThatNeverAnswersHoldsTheStepOnlyUntilItsDeadline)
{
    const SilentDisplay silent;
    ASSERT_FALSE(silent.display().isEmpty()) << "no display number was free";
    ProcessOnDisplay app(silent.display());
    const ProcessList::Process p = app.record();
    ASSERT_GT(p.pid, 0);
    const RecordedProcess process{p.pid, p.user, p.path, p.startTicks};
    DisplayDeadlines deadlines;
    const QuittingStep::Services services = UninstallerModel::Services::system({}, deadlines).quitting;
    QThreadPool waiters;
    const QFuture<bool> shows = QtConcurrent::run(&waiters, [&] { return services.showsWindow(process); });
    ASSERT_TRUE(waitFor(shows));
    EXPECT_FALSE(shows.result());
    const QFuture<bool> quit = QtConcurrent::run(&waiters, [&] { return services.quit(process); });
    ASSERT_TRUE(waitFor(quit));
    EXPECT_TRUE(quit.result());
    EXPECT_TRUE(app.endedBySignal());
}

TEST(RootKillLineTest, SignalsOnlyPidsThatStillShowTheirExecutableAndStartTime)
{
    AppFixture fixture;
    QProcess* recorded = fixture.startAt(QStringLiteral("Applications/A.app/Contents/MacOS/a"));
    QProcess* other = fixture.startAt(QStringLiteral("Applications/B.app/Contents/MacOS/b"));
    QProcess* claimed = fixture.startAt(QStringLiteral("Applications/C.app/Contents/MacOS/c"));
    const std::optional<ProcessList::Process> first = ProcessList::find(int(recorded->processId()));
    const std::optional<ProcessList::Process> second = ProcessList::find(int(other->processId()));
    const std::optional<ProcessList::Process> third = ProcessList::find(int(claimed->processId()));
    ASSERT_TRUE(first && second && third);

    const QString line = UninstallPlan::rootKillLine(
        {{first->pid, QStringLiteral("root"), first->path, first->startTicks},
         {second->pid, QStringLiteral("root"), second->path, second->startTicks + 1},
         {third->pid, QStringLiteral("root"), first->path, third->startTicks}});
    EXPECT_TRUE(ToolRunner::runPlain(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line}).succeeded());

    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded->state() == QProcess::NotRunning; }, kPatienceMs));
    EXPECT_EQ(recorded->exitCode(), SIGTERM);
    EXPECT_EQ(other->state(), QProcess::Running);
    EXPECT_EQ(claimed->state(), QProcess::Running);
}

} // namespace
