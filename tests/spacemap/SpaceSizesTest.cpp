/*
 * Exercises the measuring half of the space map. SpaceSizes::measure walks native paths on a given
 * thread pool and reports each path's index and byte size through a callback, possibly from
 * several threads, so the tests gather reports under a mutex. SizeBatches takes reports from any
 * number of threads and passes them on in batches at most once per interval, and finish() returns
 * what is still held back.
 */
#include "platform/files/DirWalk.h"
#include "spacemap/SizeBatches.h"
#include "spacemap/SpaceSizes.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QThreadPool>

#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(SpaceSizes, TellsEachEntryOnceWithItsWholeSize)
{
    TestDir dir;
    for (int i = 0; i < 20; ++i)
        dir.createFile(QStringLiteral("big/d%1/e/f").arg(i), 3000 * (i + 1));
    dir.createFile(u"small"_s, 100);
    dir.createDir(u"empty"_s);
    dir.createSymlink(dir.path(u"big"_s), u"link"_s);
    // The paths cover a tree of twenty files, a plain file, an empty folder, a link to the tree
    // and a name that does not exist; each index must be told exactly once, with the size
    // DirWalk::allocatedSize gives for the same path.
    const QStringList paths = {dir.path(u"big"_s), dir.path(u"small"_s), dir.path(u"empty"_s),
                               dir.path(u"link"_s), dir.path(u"gone"_s)};
    QList<QByteArray> natives;
    for (const QString& path : paths)
        natives.append(QFile::encodeName(path));
    std::mutex mutex;
    QHash<int, QList<qint64>> told;
    QThreadPool walks;
    SpaceSizes::measure(natives, walks, {}, [&](int index, qint64 bytes) {
        std::lock_guard lock(mutex);
        told[index].append(bytes);
    });
    // Five keys means even the missing path got a report; the list kept per index catches any
    // index told twice.
    ASSERT_EQ(told.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(told.value(i), QList<qint64>{DirWalk::allocatedSize(paths[i])}) << paths[i].toStdString();
}

// Whatever arrives, from however many threads, is handed on exactly once, either
// in a batch or in what finish() gives back.
TEST(SizeBatches, HandsOnEverythingExactlyOnce)
{
    std::mutex mutex;
    QList<SizedEntry> handed;
    int batches = 0;
    SizeBatches gather([&](QList<SizedEntry> batch) {
        std::lock_guard lock(mutex);
        handed += batch;
        ++batches;
    }, std::chrono::milliseconds(1));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&gather, t] {
            for (int i = 0; i < 500; ++i)
                gather.add({t * 1000 + i, i});
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const QList<SizedEntry> rest = gather.finish();
    std::lock_guard lock(mutex);
    QList<SizedEntry> all = handed + rest;
    // Thread t adds indices t*1000 to t*1000+499, so after sorting, position t*500+i must hold
    // {t*1000+i, i}; for t=2 and i=7 that is position 1007 holding {2007, 7}.
    std::sort(all.begin(), all.end(), [](const SizedEntry& a, const SizedEntry& b) { return a.index < b.index; });
    ASSERT_EQ(all.size(), 2000);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 500; ++i)
            EXPECT_EQ(all[t * 500 + i], (SizedEntry{t * 1000 + i, i}));
    }
}

// Within one interval at most one batch goes: a burst does not become a signal
// per entry.
TEST(SizeBatches, ABurstWaitsForTheInterval)
{
    std::atomic<int> batches{0};
    std::atomic<qsizetype> handed{0};
    SizeBatches gather([&](QList<SizedEntry> batch) {
        ++batches;
        handed += batch.size();
    }, std::chrono::hours(1));
    for (int i = 0; i < 1000; ++i)
        gather.add({i, i});
    const QList<SizedEntry> rest = gather.finish();
    EXPECT_LE(batches.load(), 1);
    EXPECT_EQ(handed + rest.size(), 1000);
}

} // namespace
