#include "util/Pools.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

// Every scan thread busy with a long scan: a short task still starts at once, and
// so does a walk's helper.
TEST(Pools, ShortWorkDoesNotQueueBehindLongScans)
{
    // Declared before the pools: their tasks reach these until the pools' end.
    QSemaphore release;
    std::atomic<int> scansRunning = 0;
    QSemaphore interactiveDone;
    QSemaphore walkDone;
    Pools pools;
    const int scanThreads = pools.scans().maxThreadCount();
    // Also on an early return, or the pools' end would wait for ever.
    const auto releaseScans = qScopeGuard([&] { release.release(scanThreads + 2); });
    for (int i = 0; i < scanThreads + 2; ++i) {
        pools.scans().start([&] {
            ++scansRunning;
            release.acquire();
        });
    }
    const QDeadlineTimer deadline(kPatienceMs);
    while (scansRunning.load() < scanThreads && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(scansRunning.load(), scanThreads);

    pools.interactive().start([&] { interactiveDone.release(); });
    pools.walks().start([&] { walkDone.release(); });
    EXPECT_TRUE(interactiveDone.tryAcquire(1, kPatienceMs));
    EXPECT_TRUE(walkDone.tryAcquire(1, kPatienceMs));
    EXPECT_EQ(scansRunning.load(), scanThreads);
}

TEST(Pools, EachPoolHasThreadsAndTheEndWaitsForItsWork)
{
    std::atomic<int> finished = 0;
    {
        Pools pools;
        for (QThreadPool* pool : {&pools.scans(), &pools.walks(), &pools.interactive()}) {
            EXPECT_GE(pool->maxThreadCount(), 1);
            pool->start([&] {
                QThread::msleep(50);
                ++finished;
            });
        }
    }
    EXPECT_EQ(finished.load(), 3);
}

} // namespace
