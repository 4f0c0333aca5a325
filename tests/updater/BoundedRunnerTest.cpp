/*
 * Runs tasks through a BoundedRunner that keeps at most a set number running and starts queued
 * ones in the order they were added, as each running task calls its finished callback. HeldTasks
 * keeps each callback so the test decides when a task ends. The second test has every task finish
 * inside its own start, which must not run the next task nested inside that call.
 */
#include "updater/BoundedRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tasks that finish only when the test says so.
struct HeldTasks
{
    std::vector<BoundedRunner::Finished> running;
    std::vector<int> started;

    BoundedRunner::Task task(int id)
    {
        return [this, id](BoundedRunner::Finished finished) {
            started.push_back(id);
            running.push_back(std::move(finished));
        };
    }

    // The callback is taken out of running before it is called, because calling it can start a
    // queued task that appends to running.
    void finishOldest()
    {
        BoundedRunner::Finished finished = std::move(running.front());
        running.erase(running.begin());
        finished();
    }
};

TEST(BoundedRunner, KeepsTheWindowFullInOrder)
{
    HeldTasks held;
    BoundedRunner runner(3);
    int idle = 0;
    runner.setOnIdle([&] { ++idle; });
    // With a window of 3, adding 7 tasks starts 0, 1 and 2 and queues 3 to 6.
    for (int id = 0; id < 7; ++id)
        runner.add(held.task(id));
    EXPECT_EQ(runner.inFlight(), 3);
    EXPECT_EQ(held.started, (std::vector<int>{0, 1, 2}));

    held.finishOldest();
    EXPECT_EQ(runner.inFlight(), 3);
    EXPECT_EQ(held.started.back(), 3);
    while (!held.running.empty())
        held.finishOldest();
    EXPECT_EQ(held.started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(runner.isIdle());
    // The idle callback fires once, after the seventh task ends, not once per finished task.
    EXPECT_EQ(idle, 1);
}

TEST(BoundedRunner, TasksThatFinishAtOnceDoNotNest)
{
    BoundedRunner runner(2);
    int depth = 0;
    int deepest = 0;
    int done = 0;
    for (int i = 0; i < 1000; ++i) {
        runner.add([&](BoundedRunner::Finished finished) {
            deepest = std::max(deepest, ++depth);
            ++done;
            finished();
            finished(); // a second call counts for nothing
            --depth;
        });
    }
    EXPECT_EQ(done, 1000);
    // A depth of 1 shows that each next task started only after the previous body had returned.
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(runner.isIdle());
}

} // namespace
