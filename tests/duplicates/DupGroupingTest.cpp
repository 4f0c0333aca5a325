/*
 * Tests DupGrouping's steps on entries built in memory, with no file on disk touched. They cover
 * how makeGroup orders files and ticks them, how withoutAliases drops one directory entry reached
 * by two paths, how candidateSizes and matching bucket entries by size and by key, the wasted and
 * freed byte counts of DupGroup, and sortByWasted. The entry helper fakes each DupEntry with
 * device 1 on both the file and its folder.
 */
#include "duplicates/DupFixture.h"

#include "duplicates/DupGrouping.h"

namespace {

constexpr qint64 kNs = 1'000'000'000;

// An inode of 0 means a fresh one, so entries built without one never look like hard links of each
// other; all entries share folder inode 1 unless told otherwise.
DupEntry entry(const QString& path, qint64 size, std::optional<qint64> modifiedNs = 0, quint64 inode = 0,
               quint64 folderInode = 1)
{
    // Static across every test and starting at 1000, so generated inodes stay clear of the small
    // inodes the tests pass in (3, 4, 7).
    static quint64 nextInode = 1000;
    return {path, size, modifiedNs, 1, inode ? inode : ++nextInode, 1, folderInode};
}

// The group's files as local paths, in the group's own order.
QStringList paths(const DupGroup& group)
{
    QStringList list;
    for (const DupFile& file : group.files)
        list.append(file.url.toLocalFile());
    return list;
}

// The tick of each file, in the group's order.
QList<bool> ticks(const DupGroup& group)
{
    QList<bool> list;
    for (const DupFile& file : group.files)
        list.append(file.selected);
    return list;
}

TEST(DupGroupingTest, OldestCopyFirstAndKeptUndatedLastTiesInWalkOrder)
{
    // "/2021" carries one nanosecond past a whole second, and both undated entries come before
    // dated ones in the walk, so only the sort can put them last.
    const DupGroup group = DupGrouping::makeGroup(
        {entry(QStringLiteral("/undated1"), 10, std::nullopt), entry(QStringLiteral("/2021"), 10, 1609459200 * kNs + 1),
         entry(QStringLiteral("/undated2"), 10, std::nullopt), entry(QStringLiteral("/2020a"), 10, 1577836800 * kNs),
         entry(QStringLiteral("/2020b"), 10, 1577836800 * kNs)},
        QByteArray(32, 'd'));
    EXPECT_EQ(paths(group), (QStringList{QStringLiteral("/2020a"), QStringLiteral("/2020b"), QStringLiteral("/2021"),
                                         QStringLiteral("/undated1"), QStringLiteral("/undated2")}));
    // Only the first, oldest file is kept unticked; every other copy, undated ones included, is
    // ticked.
    EXPECT_EQ(ticks(group), (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(group.size, 10);
    EXPECT_EQ(group.files.first().modified, QDateTime::fromSecsSinceEpoch(1577836800));
    // An entry without a modification time gives a null QDateTime, which tests false.
    EXPECT_FALSE(group.files.last().modified);
}

TEST(DupGroupingTest, OneDirectoryEntryReachedTwiceCountsOnceHardLinksStay)
{
    // Inode 7 in folder inode 3; the alias below copies every field but the path, keeping the leaf
    // name "file".
    const DupEntry original = entry(QStringLiteral("/root/a/file"), 10, 0, 7, 3);
    DupEntry alias = original;
    alias.path = QStringLiteral("/root/bound/file"); // a bind mount of /root/a
    const DupEntry hardLink = entry(QStringLiteral("/root/a/link"), 10, 0, 7, 3);
    const DupEntry sameNameElsewhere = entry(QStringLiteral("/root/b/file"), 10, 0, 7, 4);

    // The alias has the same inode, folder inode and name as the original, so it is dropped; the
    // hard link differs by name and sameNameElsewhere by folder inode, so both stay, in walk
    // order.
    const QList<DupEntry> kept = DupGrouping::withoutAliases({original, alias, hardLink, sameNameElsewhere});
    QStringList keptPaths;
    for (const DupEntry& e : kept)
        keptPaths.append(e.path);
    EXPECT_EQ(keptPaths, (QStringList{QStringLiteral("/root/a/file"), QStringLiteral("/root/a/link"),
                                      QStringLiteral("/root/b/file")}));
}

TEST(DupGroupingTest, CandidateSizesAreSharedSizesLargestFirst)
{
    // Sizes: 5 for a, c and f; 9 for b and e; 7 for d alone, which has no partner and so is
    // dropped.
    const QList<QList<DupEntry>> candidates = DupGrouping::candidateSizes(
        {entry(QStringLiteral("/a"), 5), entry(QStringLiteral("/b"), 9), entry(QStringLiteral("/c"), 5),
         entry(QStringLiteral("/d"), 7), entry(QStringLiteral("/e"), 9), entry(QStringLiteral("/f"), 5)});
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].size(), 2);
    EXPECT_EQ(candidates[0][0].size, 9);
    ASSERT_EQ(candidates[1].size(), 3);
    // Within a size, entries keep walk order, so "/f" ends the size-5 list.
    EXPECT_EQ(candidates[1][2].path, QStringLiteral("/f"));
}

TEST(DupGroupingTest, MatchingKeysFormBucketsAFileWithoutKeyMatchesNothing)
{
    const QByteArray a("a"), b("b");
    // Buckets follow the index of their first member: "a" at 0 and 3, "b" at 2 and 5; "c" at 6 is
    // alone and the two nullopts at 1 and 4 are not paired with each other.
    EXPECT_EQ(DupGrouping::matching({a, std::nullopt, b, a, std::nullopt, b, QByteArray("c")}),
              (QList<QList<qsizetype>>{{0, 3}, {2, 5}}));
    // Even several keyless files never form a bucket.
    EXPECT_TRUE(DupGrouping::matching({std::nullopt, std::nullopt}).isEmpty());
}

// Hard links of one inode share their blocks: removing one frees nothing while
// another stays.
TEST(DupGroupingTest, WastedAndFreedBytesCountEachInodeOnce)
{
    DupGroup group;
    group.size = 100;
    const auto copy = [](quint64 inode, bool selected) {
        DupFile file;
        file.stamp.inode = inode;
        file.selected = selected;
        return file;
    };
    // Indices 0 and 1 share inode 1, with index 0 the unticked keeper; indices 2 and 3 share inode
    // 2; index 4 is inode 3. That makes three inodes, so wasted is (3 - 1) * 100 = 200.
    group.files = {copy(1, false), copy(1, true), copy(2, true), copy(2, true), copy(3, true)};
    EXPECT_EQ(group.inodeCount(), 3);
    EXPECT_EQ(group.wasted(), 200);
    EXPECT_EQ(group.freedBy(1), 0);   // the keeper's own inode
    EXPECT_EQ(group.freedBy(2), 100); // the first selected link of inode 2
    EXPECT_EQ(group.freedBy(3), 0);   // inode 2 counted already
    EXPECT_EQ(group.freedBy(4), 100);
    EXPECT_EQ(DupGroup().wasted(), 0);
}

TEST(DupGroupingTest, SortByWastedLargestFirstStable)
{
    // Builds a group of `copies` entries of one size with an empty digest; its first file is
    // `name` followed by "0".
    const auto groupOf = [](const QString& name, qint64 size, int copies) {
        QList<DupEntry> entries;
        for (int i = 0; i < copies; ++i)
            entries.append(entry(name + QString::number(i), size));
        return DupGrouping::makeGroup(entries, {});
    };
    // Wasted is size times (copies - 1): small 4'000'000 * 2 = 8'000'000, big 10'000'000 * 1, each
    // tie 1; the two ties must keep their input order.
    QList<DupGroup> groups = {groupOf(QStringLiteral("/small"), 4'000'000, 3), groupOf(QStringLiteral("/tie1"), 1, 2),
                              groupOf(QStringLiteral("/big"), 10'000'000, 2), groupOf(QStringLiteral("/tie2"), 1, 2)};
    DupGrouping::sortByWasted(groups);
    EXPECT_EQ(groups[0].files[0].url.toLocalFile(), QStringLiteral("/big0"));
    EXPECT_EQ(groups[1].files[0].url.toLocalFile(), QStringLiteral("/small0"));
    EXPECT_EQ(groups[2].files[0].url.toLocalFile(), QStringLiteral("/tie10"));
    EXPECT_EQ(groups[3].files[0].url.toLocalFile(), QStringLiteral("/tie20"));
}

} // namespace
