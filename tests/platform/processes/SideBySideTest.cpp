#include "platform/processes/SideBySide.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <future>

namespace {

// Two pieces that each wait for the other run on two threads at once.
TEST(SideBySide, PiecesRunAtTheSameTime)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    std::promise<void> first;
    std::promise<void> second;
    std::atomic<int> met = 0;
    SideBySide pieces(&pool);
    const int a = pieces.start([&] {
        first.set_value();
        met += second.get_future().wait_for(std::chrono::milliseconds(kPatienceMs)) == std::future_status::ready;
    });
    const int b = pieces.start([&] {
        second.set_value();
        met += first.get_future().wait_for(std::chrono::milliseconds(kPatienceMs)) == std::future_status::ready;
    });
    pieces.wait(b);
    pieces.wait(a);
    EXPECT_EQ(met, 2);
}

// With every thread of the pool taken, or no pool, a piece runs on the thread that
// waits for it; a piece never waited for runs before the pieces are gone.
TEST(SideBySide, PiecesRunWhenThePoolIsBusyOrMissing)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    pool.start([released] { released.wait(); });

    QThread* ranOn = nullptr;
    bool unwaitedRan = false;
    {
        SideBySide pieces(&pool);
        const int piece = pieces.start([&] { ranOn = QThread::currentThread(); });
        pieces.wait(piece);
        EXPECT_EQ(ranOn, QThread::currentThread());
        SideBySide withoutPool(nullptr);
        withoutPool.start([&] { unwaitedRan = true; });
    }
    EXPECT_TRUE(unwaitedRan);
    release.set_value();
    pool.waitForDone();
}

} // namespace
