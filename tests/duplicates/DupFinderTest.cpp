#include "duplicates/DupFixture.h"

#include "duplicates/DupFinder.h"
#include "duplicates/DupHasher.h"
#include "support/Forked.h"

#include <QDir>
#include <QMutex>
#include <QThreadPool>

#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFinderSize = DupFinder::minimumSize + 4096;

// Collects progress texts from whichever thread sends them.
struct Texts
{
    DupFinder::Progress progress()
    {
        return [this](const QString& text) {
            const QMutexLocker lock(&mutex);
            list.append(text);
        };
    }
    QMutex mutex;
    QStringList list;
};

QList<QStringList> pathsOf(const QList<DupGroup>& groups)
{
    QList<QStringList> all;
    for (const DupGroup& group : groups) {
        QStringList paths;
        for (const DupFile& file : group.files)
            paths.append(QFileInfo(file.url.toLocalFile()).fileName());
        all.append(paths);
    }
    return all;
}

class DupFinderTest : public ::testing::Test
{
protected:
    QList<DupGroup> find(const QList<DupEntry>& entries, DupReader reader = DupReader::system())
    {
        DupFinder::Options options;
        options.walk = walkOf(entries);
        options.reader = std::move(reader);
        options.threads = 4;
        options.pool = &walks;
        return DupFinder::find(dir.path(), texts.progress(), {}, options);
    }

    QThreadPool walks;
    TestDir dir;
    Texts texts;
};

TEST_F(DupFinderTest, IndexingTellsEveryThousandFilesAndNothingForTheRest)
{
    QList<DupEntry> entries;
    for (int i = 0; i < 2500; ++i)
        entries.append({dir.path(QStringLiteral("f%1").arg(i)), kFinderSize + i, 0, 1, quint64(i + 10), 1, 2});
    // Files under 512 KiB are never kept, so never counted.
    entries.append({dir.path(QStringLiteral("small")), DupFinder::minimumSize - 1, 0, 1, 5, 1, 2});
    EXPECT_TRUE(find(entries).isEmpty());
    EXPECT_EQ(texts.list, (QStringList{QStringLiteral("1000 files indexed"), QStringLiteral("2000 files indexed")}));
}

TEST_F(DupFinderTest, EveryCandidateSizeIsAnnouncedInOrderEvenWithoutGroups)
{
    QList<DupEntry> entries;
    for (int i = 0; i < 6; ++i)
        entries.append({dir.path(QStringLiteral("missing%1").arg(i)), kFinderSize + i % 3, 0, 1, quint64(i + 10), 1, 2});
    EXPECT_TRUE(find(entries).isEmpty());
    EXPECT_EQ(texts.list, (QStringList{QStringLiteral("Comparing group 1 of 3"), QStringLiteral("Comparing group 2 of 3"),
                                       QStringLiteral("Comparing group 3 of 3")}));
}

// One directory entry reached through two paths (a bind mount inside the root,
// or the root given twice) is one file: it is no copy of itself.
TEST_F(DupFinderTest, OneEntryMetTwiceIsNoDuplicateAHardLinkIs)
{
    const QString file = dir.createFile(QStringLiteral("a/file"), patterned(kFinderSize, 1));
    // The walk meets the entry again under another path (a link stands in for the
    // mount, so that the second path opens the same file).
    dir.createSymlink(dir.path(QStringLiteral("a")), QStringLiteral("bound"));
    DupEntry alias = entryOf(file);
    alias.path = dir.path(QStringLiteral("bound/file"));
    EXPECT_TRUE(find({entryOf(file), alias}).isEmpty());

    const QString link = dir.path(QStringLiteral("a/link"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const QList<DupGroup> groups = find({entryOf(file), alias, entryOf(link)});
    EXPECT_EQ(pathsOf(groups), (QList<QStringList>{{QStringLiteral("file"), QStringLiteral("link")}}));
    EXPECT_EQ(groups.first().wasted(), 0);
}

// The kept copy's other name frees nothing when removed and may be what a link
// points to: it is listed, never ticked. A copy of its own is.
TEST_F(DupFinderTest, AnotherNameOfTheKeptFileIsNotTicked)
{
    const QString report = dir.createFile(u"report.pdf"_s, patterned(kFinderSize, 13));
    ASSERT_EQ(::link(QFile::encodeName(report).constData(), QFile::encodeName(dir.path(u"a-link.pdf"_s)).constData()),
              0);
    dir.createSymlink(report, u"latest.pdf"_s);
    dir.createFile(u"z-copy.pdf"_s, patterned(kFinderSize, 13));
    dir.setModified(u"z-copy.pdf"_s, QDateTime::currentDateTime().addDays(1));

    const QList<DupGroup> groups = DupFinder::find(dir.path(), texts.progress());
    ASSERT_EQ(pathsOf(groups), (QList<QStringList>{{u"a-link.pdf"_s, u"report.pdf"_s, u"z-copy.pdf"_s}}));
    QList<bool> ticks;
    for (const DupFile& file : groups.first().files)
        ticks.append(file.selected);
    EXPECT_EQ(ticks, (QList<bool>{false, false, true}));
}

// Many files of one size get their quick digests side by side on several threads,
// all of them reading the one list of that size (under ThreadSanitizer in
// make test-tsan, a task that changed the shared list would be reported).
TEST_F(DupFinderTest, ManyFilesOfOneSizeAreComparedOnSeveralThreads)
{
    QList<DupEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.append(entryOf(dir.createFile(u"f%1"_s.arg(i, 2, 10, QLatin1Char('0')), patterned(kFinderSize, i % 36))));
    const QList<DupGroup> groups = find(entries);
    EXPECT_EQ(pathsOf(groups), (QList<QStringList>{{u"f00"_s, u"f36"_s}, {u"f01"_s, u"f37"_s}, {u"f02"_s, u"f38"_s},
                                                   {u"f03"_s, u"f39"_s}}));
}

TEST_F(DupFinderTest, AFileWhoseReadFailsMidwayJoinsNoGroup)
{
    const qint64 size = DupHasher::chunkLength * 2;
    const QByteArray content = patterned(size, 2);
    QList<DupEntry> entries;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        entries.append(entryOf(dir.createFile(name, content)));
    // b's read fails after the first chunk: what it read matches a and c so far.
    const QList<DupGroup> groups =
        find(entries, failingReader(dir.path(QStringLiteral("b")), {false, DupHasher::chunkLength, size}));
    EXPECT_EQ(pathsOf(groups), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("c")}}));
}

} // namespace

namespace {

// One case of the search on a real tree: what to lay out, what must be found (each
// group's paths relative to the root, in the group's order).
struct TreeCase
{
    QString name;
    std::function<void(TestDir&)> layOut;
    QList<QStringList> groups;
    ReadFault fault = {};
    QString faultyFile = {};
};

void copies(TestDir& dir, const QStringList& paths, const QByteArray& content)
{
    for (const QString& path : paths)
        dir.createFile(path, content);
}

QList<QStringList> relativePaths(const QList<DupGroup>& groups, const QString& root)
{
    QList<QStringList> all;
    for (const DupGroup& group : groups) {
        QStringList paths;
        for (const DupFile& file : group.files)
            paths.append(QDir(root).relativeFilePath(file.url.toLocalFile()));
        all.append(paths);
    }
    return all;
}

const QDateTime k2020(QDate(2020, 6, 1), QTime(12, 0));
const QDateTime k2021(QDate(2021, 6, 1), QTime(12, 0));

const TreeCase kTreeCases[] = {
    {u"emptyFolder"_s, [](TestDir&) {}, {}},
    {u"onlySmallFiles"_s, [](TestDir& d) { copies(d, {u"a"_s, u"b"_s}, patterned(DupFinder::minimumSize - 1, 1)); }, {}},
    {u"exactly512KiB"_s, [](TestDir& d) { copies(d, {u"a"_s, u"b"_s}, patterned(DupFinder::minimumSize, 1)); }, {{u"a"_s, u"b"_s}}},
    {u"hiddenAndBundleContentsAreNotSearched"_s,
     [](TestDir& d) {
         copies(d, {u".hidden/a"_s, u".hidden/b"_s, u"x/.c"_s, u"Tool.app/Contents/a"_s, u"Tool.app/Contents/b"_s, u"lib.bundle/d"_s},
                patterned(kFinderSize, 2));
     },
     {}},
    {u"aLinkIsNotListedItsTargetIs"_s,
     [](TestDir& d) {
         copies(d, {u"a"_s, u"b"_s}, patterned(kFinderSize, 3));
         d.createSymlink(d.path(u"a"_s), u"link"_s);
         d.createSymlink(d.path(), u"loop"_s);
     },
     {{u"a"_s, u"b"_s}}},
    {u"oldestFirstWhateverTheWalkOrder"_s,
     [](TestDir& d) {
         copies(d, {u"a2021"_s, u"b2020"_s, u"c2021"_s}, patterned(kFinderSize, 4));
         d.setModified(u"a2021"_s, k2021);
         d.setModified(u"b2020"_s, k2020);
         d.setModified(u"c2021"_s, k2021);
     },
     {{u"b2020"_s, u"a2021"_s, u"c2021"_s}}},
    {u"sameHeadAndTailDifferentMiddle"_s,
     [](TestDir& d) {
         QByteArray content = patterned(kFinderSize, 5);
         d.createFile(u"a"_s, content);
         content[kFinderSize / 2] = char(~content[kFinderSize / 2]);
         d.createFile(u"b"_s, content);
     },
     {}},
    {u"twoPairsOfOneSize"_s,
     [](TestDir& d) {
         copies(d, {u"p1"_s, u"sub/p2"_s}, patterned(kFinderSize, 6));
         copies(d, {u"q1"_s, u"sub/q2"_s}, patterned(kFinderSize, 7));
     },
     {{u"p1"_s, u"sub/p2"_s}, {u"q1"_s, u"sub/q2"_s}}},
    {u"anUnreadableCopyJoinsNothingTheOthersStillMatch"_s,
     [](TestDir& d) { copies(d, {u"a"_s, u"b"_s, u"c"_s}, patterned(kFinderSize, 8)); },
     {{u"a"_s, u"c"_s}},
     {true},
     u"b"_s},
    {u"byWastedBytes"_s,
     [](TestDir& d) {
         copies(d, {u"three1"_s, u"three2"_s, u"three3"_s}, patterned(4'000'000, 9));
         copies(d, {u"two1"_s, u"two2"_s}, patterned(10'000'000, 10));
     },
     {{u"two1"_s, u"two2"_s}, {u"three1"_s, u"three2"_s, u"three3"_s}}},
};

class DupFinderTreeTest : public DupFinderTest, public ::testing::WithParamInterface<TreeCase>
{
};

TEST_P(DupFinderTreeTest, FindsWhatTheTreeHolds)
{
    const TreeCase& tree = GetParam();
    tree.layOut(dir);
    DupFinder::Options options;
    options.reader = failingReader(dir.path(tree.faultyFile), tree.fault);
    options.pool = &walks;
    const QList<DupGroup> groups = DupFinder::find(dir.path(), texts.progress(), {}, options);
    EXPECT_EQ(relativePaths(groups, dir.path()), tree.groups);
    for (const DupGroup& group : groups) {
        for (qsizetype i = 0; i < group.files.size(); ++i)
            EXPECT_EQ(group.files[i].selected, i > 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, DupFinderTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const auto& row) { return row.param.name.toStdString(); });

TEST_F(DupFinderTest, AMissingRootFindsNothing)
{
    EXPECT_TRUE(DupFinder::find(dir.path(QStringLiteral("missing")), texts.progress()).isEmpty());
    EXPECT_TRUE(texts.list.isEmpty());
}

TEST_F(DupFinderTest, LeftOutFilesAreNeitherCountedNorCompared)
{
    copies(dir, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("kept/c")}, patterned(kFinderSize, 11));
    DupFinder::Options options;
    options.leaveOut = [](const QString& path) { return path.endsWith(QStringLiteral("/b")); };
    EXPECT_EQ(relativePaths(DupFinder::find(dir.path(), texts.progress(), {}, options), dir.path()),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("kept/c")}}));
}

// A folder bound inside the root shows every file of it a second time, through
// the same directory entries: those are no copies. The hard link is one.
TEST_F(DupFinderTest, ABindMountInsideTheRootFindsNoCopies)
{
    const QString file = dir.createFile(u"root/a/file"_s, patterned(kFinderSize, 12));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.path(u"root/a/link"_s)).constData()),
              0);
    const QString bound = dir.createDir(u"root/bound"_s);
    const QString root = dir.path(u"root"_s);
    const int status = runInOwnMounts([&] {
        if (::mount(QFile::encodeName(dir.path(u"root/a"_s)).constData(), QFile::encodeName(bound).constData(),
                    nullptr, MS_BIND, nullptr) != 0)
            return kNoMountNamespace;
        if (!QFileInfo::exists(bound + u"/file"_s))
            return 100;
        const QList<DupGroup> groups = DupFinder::find(root, [](const QString&) {});
        return int(groups.size() * 10 + (groups.isEmpty() ? 0 : groups.first().files.size()));
    });
    if (status == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 12); // one group: the file and its hard link
}

} // namespace

