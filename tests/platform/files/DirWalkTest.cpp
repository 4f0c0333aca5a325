/*
 * Tests DirWalk, which visits every entry under one or more roots with one or several workers,
 * calling a visitor that may run on several threads at once and returns whether a folder is
 * entered. Seen collects visited paths relative to the root under a mutex and counts each, so a
 * double visit or a followed link shows. The parameterised tests run with one worker and with
 * eight, drawn from a pool capped at eight. Other tests cover stopping, per-root completion
 * reports, allocated sizes, mount points, unreadable folders and a tight descriptor limit, the
 * last few in forked or unprivileged processes.
 */
#include "platform/files/DirWalk.h"
#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Paths relative to `root` of every entry a walk visits, and how often each came.
class Seen
{
public:
    explicit Seen(const QString& root)
        : m_prefix(root + u'/')
    {
    }

    void add(const DirWalk::Entry& entry)
    {
        const QString path = entry.path();
        std::lock_guard lock(m_mutex);
        // A path without the root's prefix, that is the root itself, is recorded as "."; for root
        // /t/tree, /t/tree/sub/b.bin becomes "sub/b.bin".
        const QString relative = path.startsWith(m_prefix) ? path.mid(m_prefix.size()) : QStringLiteral(".");
        // Counting instead of only collecting lets eachOnce catch an entry that two workers both
        // visited.
        ++m_count[relative];
        if (entry.isLink())
            m_links.insert(relative);
    }

    QSet<QString> paths() const
    {
        QSet<QString> set;
        for (auto it = m_count.cbegin(); it != m_count.cend(); ++it)
            set.insert(it.key());
        return set;
    }
    // False as soon as any path came more than once; true when nothing was seen.
    bool eachOnce() const
    {
        for (int count : m_count)
            if (count != 1)
                return false;
        return true;
    }
    const QSet<QString>& links() const { return m_links; }

private:
    QString m_prefix;
    std::mutex m_mutex;
    QHash<QString, int> m_count;
    QSet<QString> m_links;
};

QSet<QString> textSet(std::initializer_list<const char*> texts)
{
    QSet<QString> set;
    for (const char* text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}

class DirWalkThreads : public ::testing::TestWithParam<int>
{
protected:
    // Eight threads: with the parameter set to 8, every worker can get a thread.
    DirWalkThreads() { walks.setMaxThreadCount(8); }

    // Built fresh on each call from the test parameter, so every use in a test asks for the same
    // worker count.
    DirWalk::Options options()
    {
        DirWalk::Options o;
        o.threads = GetParam();
        o.pool = &walks;
        return o;
    }

    QThreadPool walks;
    TestDir dir;
};

TEST_P(DirWalkThreads, VisitsEveryEntryOnceWithoutFollowingLinks)
{
    dir.createFile(u"tree/a.txt"_s, 10);
    dir.createFile(u"tree/.hidden"_s, 10);
    dir.createFile(u"tree/sub/b.bin"_s, 5000);
    dir.createDir(u"tree/sub/empty"_s);
    dir.createFile(u"tree/sub/deep/er/c"_s, 1);
    dir.createFile(u"outside/secret/s.bin"_s, 100);
    // Both links point outside the tree; the expected set lists the links but nothing under
    // outside, so they must be reported and not followed.
    dir.createSymlink(dir.path(u"outside/secret"_s), u"tree/linkToFolder"_s);
    dir.createSymlink(dir.path(u"outside/secret/s.bin"_s), u"tree/sub/linkToFile"_s);
    const QString root = dir.path(u"tree"_s);

    Seen seen(root);
    const DirWalk::Summary summary = DirWalk::walk(root, [&](const DirWalk::Entry& entry) {
        seen.add(entry);
        return DirWalk::Visit::enter;
    }, options());

    EXPECT_EQ(seen.paths(), textSet({".", "a.txt", ".hidden", "sub", "sub/b.bin", "sub/empty", "sub/deep",
                                     "sub/deep/er", "sub/deep/er/c", "linkToFolder", "sub/linkToFile"}));
    EXPECT_TRUE(seen.eachOnce());
    EXPECT_EQ(seen.links(), textSet({"linkToFolder", "sub/linkToFile"}));
    // 11 is the number of paths in the set above, the root included.
    EXPECT_EQ(summary.visited, 11);
    EXPECT_EQ(summary.unreadable, 0);
    EXPECT_FALSE(summary.stopped);
}

TEST_P(DirWalkThreads, EntriesCarryWhatTheSystemSays)
{
    const QString file = dir.createFile(u"tree/sub/b.bin"_s, 5000);
    dir.setModified(u"tree/sub/b.bin"_s, QDateTime::fromSecsSinceEpoch(1'600'000'000));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    // A hard link to b.bin, so two file entries must report the same inode, device and a link
    // count of 2.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.path(u"tree/hard"_s)).constData()), 0);

    std::mutex mutex;
    QList<DirWalk::Entry> files;
    QList<QString> paths;
    QList<int> depths;
    DirWalk::walk(dir.path(u"tree"_s), [&](const DirWalk::Entry& entry) {
        if (entry.isFile()) {
            std::lock_guard lock(mutex);
            files.append(entry);
            paths.append(entry.path());
            depths.append(entry.depth);
        }
        // worker stays below workerCount, which is what lets PerWorker be indexed by entry.worker
        // further down.
        EXPECT_LT(entry.worker, DirWalk::workerCount(options()));
        return DirWalk::Visit::enter;
    }, options());

    ASSERT_EQ(files.size(), 2);
    for (const DirWalk::Entry& entry : files) {
        EXPECT_EQ(entry.inode, st.st_ino);
        EXPECT_EQ(entry.device, st.st_dev);
        EXPECT_EQ(entry.size, 5000);
        // st_blocks counts 512-byte units, so allocated is the space on disk, not the 5000-byte
        // length.
        EXPECT_EQ(entry.allocated, qint64(st.st_blocks) * 512);
        EXPECT_EQ(entry.links, 2u);
        EXPECT_EQ(entry.modifiedDate(), QDateTime::fromSecsSinceEpoch(1'600'000'000));
    }
    EXPECT_TRUE(paths.contains(file));
    EXPECT_TRUE(paths.contains(dir.path(u"tree/hard"_s)));
    // Depth counts from the root: tree is 0, sub 1, b.bin 2.
    EXPECT_EQ(depths.at(paths.indexOf(file)), 2);
}

TEST_P(DirWalkThreads, SkippedFolderIsNotEntered)
{
    dir.createFile(u"tree/keep/a"_s, 1);
    dir.createFile(u"tree/node_modules/x/y"_s, 1);
    const QString root = dir.path(u"tree"_s);
    Seen seen(root);
    DirWalk::walk(root, [&](const DirWalk::Entry& entry) {
        seen.add(entry);
        // A skipped folder is still reported itself; only what lies below it is left out.
        return entry.name() == "node_modules" ? DirWalk::Visit::skip : DirWalk::Visit::enter;
    }, options());
    EXPECT_EQ(seen.paths(), textSet({".", "keep", "keep/a", "node_modules"}));
}

TEST_P(DirWalkThreads, StopTokenEndsTheWalk)
{
    // 40 folders each with g and h make 120 entries, 121 with the root, so fewer than 121 visits
    // shows the walk ended early.
    for (int i = 0; i < 40; ++i)
        dir.createFile(QStringLiteral("tree/f%1/g/h").arg(i), 1);
    std::stop_source stop;
    DirWalk::Options o = options();
    o.stop = stop.get_token();
    std::atomic<int> visited{0};
    const DirWalk::Summary summary = DirWalk::walk(dir.path(u"tree"_s), [&](const DirWalk::Entry&) {
        if (++visited == 5)
            stop.request_stop();
        return DirWalk::Visit::enter;
    }, o);
    EXPECT_TRUE(summary.stopped);
    EXPECT_LT(visited.load(), 121);
}

TEST_P(DirWalkThreads, SizesEachRootApart)
{
    dir.createFile(u"a/one"_s, 10'000);
    dir.createFile(u"a/sub/two"_s, 20'000);
    dir.createFile(u"b"_s, 30'000);
    dir.createSymlink(dir.path(u"a"_s), u"link"_s);
    const qint64 one = TestDir::blocksOf(dir.path(u"a/one"_s));
    const qint64 two = TestDir::blocksOf(dir.path(u"a/sub/two"_s));
    std::mutex mutex;
    QList<int> measured;
    // Sizes come back in root order: the link root is not followed and the missing path has
    // nothing, both giving 0, and a/sub is measured on its own although it lies inside a. The
    // callback gets each root's index; sorting drops the order in which roots finished.
    const QList<qint64> sizes = DirWalk::allocatedSizes(
        {dir.path(u"a"_s), dir.path(u"b"_s), dir.path(u"link"_s), dir.path(u"missing"_s), dir.path(u"a/sub"_s)}, &walks, {},
        [&](int root) {
            std::lock_guard lock(mutex);
            measured.append(root);
        });
    EXPECT_EQ(sizes, (QList<qint64>{one + two, TestDir::blocksOf(dir.path(u"b"_s)), 0, 0, two}));
    std::sort(measured.begin(), measured.end());
    EXPECT_EQ(measured, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(DirWalk::allocatedSize(dir.path(u"a"_s), &walks), one + two);
}

// Each root is reported once, and only when nothing below it is left to visit:
// its sum at that moment is already the final one.
TEST_P(DirWalkThreads, ReportsEachRootOnceItIsComplete)
{
    for (int i = 0; i < 30; ++i)
        dir.createFile(QStringLiteral("big/d%1/e/f").arg(i), 5000);
    dir.createFile(u"small/one"_s, 100);
    dir.createDir(u"empty"_s);
    dir.createFile(u"file"_s, 3000);
    dir.createSymlink(dir.path(u"big"_s), u"link"_s);
    const QStringList roots = {dir.path(u"big"_s), dir.path(u"small"_s), dir.path(u"empty"_s),
                               dir.path(u"file"_s), dir.path(u"link"_s), dir.path(u"missing"_s)};
    DirWalk::Options o = options();
    // One vector per worker, each with a slot per root, so the visitor adds without a lock and
    // rootDone sums the slots across all workers.
    DirWalk::PerWorker<std::vector<qint64>> sums(o, std::vector<qint64>(std::size_t(roots.size()), 0));
    std::mutex mutex;
    QHash<int, QList<qint64>> reported;
    // A root reported before its last file was added would give a smaller total than the final
    // sizes, and one reported twice would leave two totals in its list.
    o.rootDone = [&](int root) {
        qint64 total = 0;
        sums.forEach([&](const std::vector<qint64>& perRoot) { total += perRoot[std::size_t(root)]; });
        std::lock_guard lock(mutex);
        reported[root].append(total);
    };
    DirWalk::walk(roots, [&](const DirWalk::Entry& entry) {
        if (entry.isFile())
            sums[entry.worker][std::size_t(entry.root)] += entry.allocated;
        return DirWalk::Visit::enter;
    }, o);

    const QList<qint64> expected = DirWalk::allocatedSizes(roots, &walks);
    ASSERT_EQ(reported.size(), roots.size());
    for (int root = 0; root < roots.size(); ++root)
        EXPECT_EQ(reported.value(root), QList<qint64>{expected[root]}) << roots[root].toStdString();
    // 30 files of 5000 bytes must take at least 30 blocks of 4096 bytes, so the comparison above
    // is not between zeros.
    EXPECT_GT(expected[0], 30 * 4096 - 1);
}

INSTANTIATE_TEST_SUITE_P(OneAndMany, DirWalkThreads, ::testing::Values(1, 8));

// Work reaches the helpers whether it comes as many roots or as the subfolders of
// one: the calling thread, held in the visitor at its first file, is released
// only by a file that another worker visits.
TEST(DirWalk, HelpersTakePartInFlatAndDeepWalks)
{
    struct Case
    {
        const char* name;
        QString prefix; // each of 16 folders holds one file
        bool manyRoots;
    };
    // Both layouts hand the helpers 16 one-file folders, once as separate roots and once below a
    // single root.
    for (const Case& c : {Case{"16 roots", u"roots/"_s, true}, Case{"one root, 16 subfolders", u"root/"_s, false}}) {
        TestDir dir;
        QStringList roots;
        for (int i = 0; i < 16; ++i) {
            dir.createFile(QStringLiteral("%1d%2/f").arg(c.prefix).arg(i), 1);
            roots.append(dir.path(QStringLiteral("%1d%2").arg(c.prefix).arg(i)));
        }
        if (!c.manyRoots)
            roots = {dir.path(u"root"_s)};
        QThreadPool walks;
        walks.setMaxThreadCount(8);
        DirWalk::Options options;
        options.threads = 8;
        options.pool = &walks;
        std::mutex mutex;
        std::condition_variable helped;
        bool helperSawFile = false;
        // Starts true, so the case passes when a helper reaches a file before worker 0 waits.
        bool released = true;
        DirWalk::walk(roots, [&](const DirWalk::Entry& entry) {
            if (!entry.isFile())
                return DirWalk::Visit::enter;
            std::unique_lock lock(mutex);
            // A file visited by any worker other than 0 marks that a helper got work, and wakes
            // worker 0.
            if (entry.worker != 0) {
                helperSawFile = true;
                helped.notify_all();
            } else if (!helperSawFile) {
                // Worker 0 stays in the visitor, so the rest of the work can only be done by
                // helpers; if none ever gets any, the wait times out after 20 seconds and released
                // is false.
                released = helped.wait_for(lock, std::chrono::seconds(20), [&] { return helperSawFile; });
            }
            return DirWalk::Visit::enter;
        }, options);
        EXPECT_TRUE(released) << c.name;
    }
}

TEST(DirWalk, SingleThreadVisitsInListingOrderDepthFirst)
{
    TestDir dir;
    dir.createFile(u"tree/a/x"_s, 1);
    dir.createFile(u"tree/b/y"_s, 1);
    QStringList order;
    DirWalk::Options options;
    options.threads = 1;
    DirWalk::walk(dir.path(u"tree"_s), [&](const DirWalk::Entry& entry) {
        order.append(entry.fileName());
        return DirWalk::Visit::enter;
    }, options);
    // Every entry of a folder comes before anything below it.
    ASSERT_EQ(order.size(), 5);
    // With one worker, tree comes first, then its two folders in listing order, then the child of
    // whichever was listed first.
    EXPECT_EQ(order.at(0), QStringLiteral("tree"));
    EXPECT_EQ(QSet<QString>({order.at(1), order.at(2)}), textSet({"a", "b"}));
    EXPECT_EQ(order.at(3), order.at(1) == QStringLiteral("a") ? QStringLiteral("x") : QStringLiteral("y"));
}

TEST(DirWalk, StoppedRootsAreNeverReported)
{
    TestDir dir;
    dir.createFile(u"a/x/y"_s, 1);
    dir.createFile(u"b/z"_s, 1);
    std::stop_source stop;
    DirWalk::Options options;
    options.threads = 1;
    options.stop = stop.get_token();
    std::atomic<int> reports{0};
    options.rootDone = [&](int) { ++reports; };
    const DirWalk::Summary summary = DirWalk::walk(QStringList{dir.path(u"a"_s), dir.path(u"b"_s)},
                                                   [&](const DirWalk::Entry& entry) {
        // Depth 1 is x in a; with one worker, stopping there leaves a unfinished and b not begun,
        // so rootDone must never be called.
        if (entry.depth == 1)
            stop.request_stop();
        return DirWalk::Visit::enter;
    }, options);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(reports.load(), 0);
}

TEST(DirWalk, RootLinkIsFollowedOnlyWhenAsked)
{
    TestDir dir;
    dir.createFile(u"real/f"_s, 1);
    dir.createSymlink(dir.path(u"real"_s), u"link"_s);
    for (const bool follow : {false, true}) {
        DirWalk::Options options;
        options.followRootLink = follow;
        int files = 0;
        std::mutex mutex;
        // Without followRootLink only the link itself is visited, giving 0 files; with it, f under
        // real is found.
        DirWalk::walk(dir.path(u"link"_s), [&](const DirWalk::Entry& entry) {
            std::lock_guard lock(mutex);
            files += entry.isFile();
            return DirWalk::Visit::enter;
        }, options);
        EXPECT_EQ(files, follow ? 1 : 0) << follow;
    }
}

TEST(DirWalk, NamesThatDoNotDecodeAreLeftOutButStillSized)
{
    TestDir dir;
    dir.createFile(u"tree/good"_s, 4096);
    // The folder's name ends in a byte that does not decode as a name; neither it nor its file is
    // visited, yet its file's blocks still count in the size.
    const QByteArray bad = QFile::encodeName(dir.path(u"tree"_s)) + "/bad\xff";
    ASSERT_EQ(::mkdir(bad.constData(), 0700), 0);
    const QByteArray badFile = bad + "/inner";
    FILE* f = ::fopen(badFile.constData(), "w");
    ASSERT_NE(f, nullptr);
    ::fputs(QByteArray(8192, 'x').constData(), f);
    ::fclose(f);

    Seen seen(dir.path(u"tree"_s));
    DirWalk::walk(dir.path(u"tree"_s), [&](const DirWalk::Entry& entry) {
        seen.add(entry);
        return DirWalk::Visit::enter;
    });
    EXPECT_EQ(seen.paths(), textSet({".", "good"}));
    struct stat st;
    ASSERT_EQ(::lstat(badFile.constData(), &st), 0);
    // The expected size adds the inner file's st_blocks in bytes to the good file's.
    EXPECT_EQ(DirWalk::allocatedSize(dir.path(u"tree"_s)),
              TestDir::blocksOf(dir.path(u"tree/good"_s)) + qint64(st.st_blocks) * 512);
}

TEST(DirWalk, OneFileSystemStaysOffMounts)
{
    TestDir dir;
    dir.createFile(u"tree/here"_s, 1);
    dir.createDir(u"tree/mnt"_s);
    const QByteArray tree = QFile::encodeName(dir.path(u"tree"_s));
    // In a private mount namespace a tmpfs is mounted on tree/mnt; if mounting fails the child
    // returns kNoMountNamespace and the test skips.
    const int status = runInOwnMounts([&] {
        if (::mount("tmpfs", (tree + "/mnt").constData(), "tmpfs", 0, nullptr) != 0)
            return kNoMountNamespace;
        QFile file(QFile::decodeName(tree + "/mnt/there"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.close();
        int code = 0;
        for (const bool oneFileSystem : {false, true}) {
            DirWalk::Options options;
            options.oneFileSystem = oneFileSystem;
            std::atomic<bool> sawThere{false};
            std::atomic<bool> sawMount{false};
            DirWalk::walk(QFile::decodeName(tree), [&](const DirWalk::Entry& entry) {
                sawThere = sawThere || entry.name() == "there";
                sawMount = sawMount || entry.name() == "mnt";
                return DirWalk::Visit::enter;
            }, options);
            // The mnt folder must be seen in both runs, its file only without oneFileSystem; codes
            // 2 and 4 tell which run went wrong.
            if (!sawMount || sawThere != !oneFileSystem)
                code |= oneFileSystem ? 2 : 4;
        }
        return code;
    });
    if (status == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

TEST(DirWalk, UnreadableFolderIsPassedOverAndCounted)
{
    TestDir dir;
    dir.createFile(u"tree/open/a"_s, 1);
    dir.createFile(u"tree/closed/b"_s, 1);
    handToUnprivileged(dir.path());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(u"tree/closed"_s)).constData(), 0), 0);
    const QString root = dir.path(u"tree"_s);
    // closed has mode 0, so the unprivileged child cannot list it: one file is found and one
    // folder is counted unreadable. The mode is given back afterwards so the folder can be
    // removed.
    const int status = runUnprivileged([&] {
        std::atomic<int> files{0};
        const DirWalk::Summary summary = DirWalk::walk(root, [&](const DirWalk::Entry& entry) {
            files += entry.isFile();
            return DirWalk::Visit::enter;
        });
        return (files == 1 ? 0 : 1) | (summary.unreadable == 1 ? 0 : 2);
    });
    ::chmod(QFile::encodeName(dir.path(u"tree/closed"_s)).constData(), 0700);
    EXPECT_EQ(status, 0);
}

// With few descriptors to spare, a deep and wide tree is still walked whole. (One
// worker: a thread started at the limit would fail in Qt, not in the walk.)
TEST(DirWalk, DeepTreeUnderATightDescriptorLimit)
{
    TestDir dir;
    QString deep = QStringLiteral("tree");
    int expected = 0;
    // Each of 60 levels adds its folder, three side folders and their three files, 7 entries, so
    // 420 in all, and the root brings the visits to 421.
    for (int level = 0; level < 60; ++level) {
        deep += QStringLiteral("/d%1").arg(level);
        for (int side = 0; side < 3; ++side)
            dir.createFile(QStringLiteral("%1/s%2/f").arg(deep).arg(side), 1);
        expected += 1 + 3 * 2; // the level's folder, its side folders and their files
    }
    const QString root = dir.path(u"tree"_s);
    const int status = runForked([&] {
        // The limit is set 12 above the number of entries in /proc/self/fd, far fewer than the 60
        // levels, so the walk cannot keep a descriptor open for each level; the fork keeps the
        // limit out of the test process.
        const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count());
        const rlimit tight{open + 12, open + 12};
        if (::setrlimit(RLIMIT_NOFILE, &tight) != 0)
            return 10;
        DirWalk::Options options;
        options.threads = 1;
        int seen = 0;
        const DirWalk::Summary summary = DirWalk::walk(root, [&](const DirWalk::Entry&) {
            ++seen;
            return DirWalk::Visit::enter;
        }, options);
        return (seen == expected + 1 ? 0 : 1) | (summary.unreadable == 0 ? 0 : 2);
    });
    EXPECT_EQ(status, 0);
}

} // namespace
