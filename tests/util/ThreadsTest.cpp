#include "platform/files/DirWalk.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "util/Threads.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

// Every thread of a shared pool held by someone else's blocked task: a walk and
// runOnThreads handing their helpers to that pool still finish, on the calling
// thread alone, and never wait for the blocked task.
TEST(Threads, HelpersOnAFullPoolNeverWaitForOthersTasks)
{
    TestDir dir;
    for (int i = 0; i < 40; ++i)
        dir.createFile(QStringLiteral("tree/d%1/e/f").arg(i), 10);
    QSemaphore release;
    std::atomic<int> blocked = 0;
    QThreadPool walks;
    walks.setMaxThreadCount(2);
    // Also on an early return, or the pool's end would wait for ever.
    auto unblock = qScopeGuard([&] { release.release(walks.maxThreadCount()); });
    for (int t = 0; t < walks.maxThreadCount(); ++t) {
        walks.start([&] {
            ++blocked;
            release.acquire();
        });
    }
    const QDeadlineTimer started(kPatienceMs);
    while (blocked.load() < walks.maxThreadCount() && !started.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(blocked.load(), walks.maxThreadCount());

    DirWalk::Options options;
    options.pool = &walks;
    options.threads = 4;
    std::atomic<int> files = 0;
    DirWalk::walk(dir.path(QStringLiteral("tree")), [&](const DirWalk::Entry& entry) {
        if (entry.isFile())
            ++files;
        return DirWalk::Visit::enter;
    }, options);
    EXPECT_EQ(files.load(), 40);

    std::atomic<int> next = 0;
    std::atomic<int> done = 0;
    std::atomic<int> runs = 0;
    runOnThreads(walks, 4, [&] {
        ++runs;
        for (int i = next++; i < 100; i = next++)
            ++done;
    });
    EXPECT_EQ(done.load(), 100);

    // The helpers that never started were taken back: none runs once the pool frees up.
    unblock.dismiss();
    release.release(walks.maxThreadCount());
    walks.waitForDone();
    EXPECT_EQ(runs.load(), 1);
}

} // namespace
