/*
 * Tests a runner that runs work for an int input on a pool thread and hands its start, progress
 * and result to handlers on the owner's thread, returning a QFuture for each run. The fixture
 * builds an owner, a Log, the pools and a runner whose three handlers append to the log through
 * note, which also records any call made off the owner's thread. Gated work blocks until the test
 * opens its gate or the job's stop token fires, so a test can act while a job is still running; it
 * then answers its input doubled.
 */
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "util/JobRunner.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Work that reports its input as progress, then waits until the test opens the
// gate (or its stop token is set) and answers its input doubled.
class Gate
{
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    // False when the stop token ended the wait.
    bool wait(std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        // The stop_token overload of condition_variable_any also wakes on a stop request and then
        // returns the predicate's value, so false means the job was stopped before the gate
        // opened.
        return m_changed.wait(lock, stop, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_open = false;
};

// The flags start true and any breach clears them, so a single wrong-thread call fails the test;
// the lists are written only by handlers, the atomics by pool threads.
struct Log
{
    QList<int> started;
    QList<int> progress;
    QList<int> applied;
    std::atomic<int> workRuns{0};
    std::atomic<int> stopsSeen{0};
    std::atomic<bool> offMainThread{true};
    std::atomic<bool> handlersOnMainThread{true};
};

using Runner = JobRunner<int, int, int>;

class JobRunnerTest : public ::testing::Test
{
protected:
    JobRunnerTest()
        : runner(&owner, pools.scans(), {.started = [this](const int& input) { note(log.started, input); },
                          .progress = [this](const int& value) { note(log.progress, value); },
                          .apply = [this](int result) { note(log.applied, result); }})
    {
    }

    void note(QList<int>& list, int value)
    {
        if (QThread::currentThread() != owner.thread())
            log.handlersOnMainThread = false;
        list.append(value);
    }

    // The gate is shared so several runs can wait on one gate while the test keeps it; doubling
    // tells the result from the input, e.g. 21 applies as 42.
    Runner::Work gatedWork(std::shared_ptr<Gate> gate)
    {
        return [this, gate](const int& input, Runner::Job& job) {
            ++log.workRuns;
            if (QThread::currentThread() == owner.thread())
                log.offMainThread = false;
            job.progress(input);
            if (!gate->wait(job.stopToken()))
                ++log.stopsSeen;
            return input * 2;
        };
    }

    QObject owner;
    Log log;
    Pools pools;
    // Declared last, the runner is destroyed first, while the owner, log and pools its handlers
    // and jobs use still exist.
    Runner runner;
};

TEST_F(JobRunnerTest, AppliesTheResultOnTheMainThreadThenResolves)
{
    auto gate = std::make_shared<Gate>();
    QFuture<void> done = runner.run(21, gatedWork(gate));
    EXPECT_TRUE(runner.isRunning());
    EXPECT_EQ(runner.runningInput(), std::optional<int>(21));
    gate->open();
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(log.started, QList<int>{21});
    EXPECT_EQ(log.progress, QList<int>{21});
    EXPECT_EQ(log.applied, QList<int>{42});
    EXPECT_TRUE(log.offMainThread);
    EXPECT_TRUE(log.handlersOnMainThread);
    EXPECT_FALSE(runner.isRunning());
}

// A second run of input 5 while the first is gated returns a future that ends with the first job;
// workRuns of 1 and a single apply of 10 show no second work ran.
TEST_F(JobRunnerTest, SameInputWhileRunningJoinsTheRunningJob)
{
    auto gate = std::make_shared<Gate>();
    QFuture<void> first = runner.run(5, gatedWork(gate));
    QFuture<void> second = runner.run(5, gatedWork(gate));
    EXPECT_FALSE(second.isFinished());
    gate->open();
    ASSERT_TRUE(waitFor(second));
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(log.workRuns.load(), 1);
    EXPECT_EQ(log.started, QList<int>{5});
    EXPECT_EQ(log.applied, QList<int>{10});
}

TEST_F(JobRunnerTest, NewInputCancelsTheOldJobWhoseResultIsNeverApplied)
{
    auto oldGate = std::make_shared<Gate>();
    auto newGate = std::make_shared<Gate>();
    QFuture<void> old = runner.run(1, gatedWork(oldGate));
    // The old job's progress may or may not have been applied by now; after the
    // new run nothing of it is.
    QFuture<void> fresh = runner.run(2, gatedWork(newGate));
    EXPECT_TRUE(old.isFinished());
    // Progress 1 may have arrived before the cancel; dropping it leaves only what must hold, that
    // the new job's progress alone follows.
    log.progress.removeAll(1);
    // The old work's gate wait returns false once its stop token is set, so this shows the cancel
    // reached the running work and not just its future.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.stopsSeen.load() == 1; }, kPatienceMs));
    newGate->open();
    ASSERT_TRUE(waitFor(fresh));
    EXPECT_EQ(log.started, (QList<int>{1, 2}));
    EXPECT_EQ(log.progress, QList<int>{2});
    EXPECT_EQ(log.applied, QList<int>{4});
}

TEST_F(JobRunnerTest, ProgressArrivesInOrderBeforeTheResult)
{
    QFuture<void> done = runner.run(3, [](const int& input, Runner::Job& job) {
        for (int i = 1; i <= 100; ++i)
            job.progress(i);
        return input;
    });
    ASSERT_TRUE(waitFor(done));
    QList<int> expected;
    for (int i = 1; i <= 100; ++i)
        expected.append(i);
    EXPECT_EQ(log.progress, expected);
    EXPECT_EQ(log.applied, QList<int>{3});
}

TEST_F(JobRunnerTest, CancelStopsTheJobAndAppliesNothing)
{
    auto gate = std::make_shared<Gate>();
    QFuture<void> done = runner.run(7, gatedWork(gate));
    runner.cancel();
    EXPECT_TRUE(done.isFinished());
    EXPECT_FALSE(runner.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.stopsSeen.load() == 1; }, kPatienceMs));
    // A later job of the same input runs anew.
    gate->open();
    ASSERT_TRUE(waitFor(runner.run(7, gatedWork(gate))));
    EXPECT_EQ(log.applied, QList<int>{14});
    EXPECT_EQ(log.workRuns.load(), 2);
}

TEST_F(JobRunnerTest, ApplyMayStartTheNextJob)
{
    QList<int> chain;
    QObject host;
    std::unique_ptr<Runner> chained;
    QFuture<void> last;
    // Apply calls run again from inside the handler: result 1 starts input 2, result 2 starts 3,
    // and 3 ends the chain, giving three applies in order.
    chained = std::make_unique<Runner>(&host, pools.scans(), Runner::Handlers{.apply = [&](int result) {
        chain.append(result);
        if (result < 3)
            last = chained->run(result + 1, [](const int& input, Runner::Job&) { return input; });
    }});
    QFuture<void> first = chained->run(1, [](const int& input, Runner::Job&) { return input; });
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.size() == 3; }, kPatienceMs));
    EXPECT_EQ(chain, (QList<int>{1, 2, 3}));
}

TEST(JobRunnerLifetime, DestroyedRunnerAppliesNothingOfItsRunningJob)
{
    auto gate = std::make_shared<Gate>();
    auto applied = std::make_shared<std::atomic<bool>>(false);
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    auto owner = std::make_unique<QObject>();
    Pools pools;
    {
        Runner runner(owner.get(), pools.scans(), {.apply = [applied](int) { *applied = true; }});
        runner.run(1, [gate, stopped](const int& input, Runner::Job& job) {
            if (!gate->wait(job.stopToken()))
                *stopped = true;
            return input;
        });
    }
    // stopped turns true only if destroying the runner set the waiting job's stop token.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped->load(); }, kPatienceMs));
    // Flushes events queued for this thread, so a result posted by the stopped job would have
    // reached apply before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(applied->load());
}

} // namespace
