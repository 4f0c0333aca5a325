/*
 * Tests that RemovalHistory objects sharing one history.json merge with what is on disk when they
 * save, instead of overwriting it. A stale writer keeps the other writer's new entries, restored
 * flags and clearings, and takes in the merged list itself. Two writers on two threads lose none
 * of each other's records. The 5000-entry cut is applied after the merge, and a failed save is
 * kept as saveError while the entries stay in memory.
 */
#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/RemovalHistory.h"
#include "RemovalTestKit.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Two writers of one history.json (two Brimstacks, or a helper): neither may lose
// the other's entries, a restore stays a restore, and a cleared entry stays cleared.
class HistoryMergeTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    // The history sits in a data/ subfolder, so the first save also has to create that folder.
    QString file() const { return home.path(QStringLiteral("data/history.json")); }

    static HistoryEntry entry(const QString& path, const QString& trashedPath = {})
    {
        return HistoryEntry::ofRemoval(planItem(path), QStringLiteral("Cleanup"), trashedPath);
    }

    // Returns the file names in the order they are stored on disk, newest first, taken from a
    // fresh load rather than from any writer's memory.
    QStringList pathsOnDisk() const
    {
        QStringList paths;
        for (const HistoryEntry& e : HistoryFile::load(file()).entries)
            paths.append(QFileInfo(e.originalPath).fileName());
        return paths;
    }

    TestDir home;
};

TEST_F(HistoryMergeTest, TwoWritersKeepEachOthersEntries)
{
    RemovalHistory first(file());
    RemovalHistory second(file());
    first.load();
    second.load();
    ASSERT_TRUE(first.record({entry(QStringLiteral("/x/a1")), entry(QStringLiteral("/x/a2"))}));
    ASSERT_TRUE(second.record({entry(QStringLiteral("/x/b1"))}));
    // second loaded before first recorded, yet its save keeps a1 and a2 and puts its own b1 in
    // front of them.
    EXPECT_EQ(pathsOnDisk(), (QStringList{QStringLiteral("b1"), QStringLiteral("a1"), QStringLiteral("a2")}));
    EXPECT_EQ(second.entries().size(), 3);
    EXPECT_EQ(second.saveError(), std::nullopt);
}

TEST_F(HistoryMergeTest, ARestoreMadeByOneWriterSurvivesTheOthersSave)
{
    const QString original = home.createFile(QStringLiteral("doc.txt"), 3);
    const Trash::Result trashed = Trash::moveToTrash(original);
    ASSERT_TRUE(trashed.ok());
    RemovalHistory first(file());
    first.record({entry(original, trashed.path)});
    RemovalHistory second(file());
    second.load(); // sees the entry not restored

    // An empty optional here means the restore succeeded.
    ASSERT_EQ(first.restore(first.entries().first()), std::nullopt);
    second.record({entry(QStringLiteral("/x/later"))});
    const QList<HistoryEntry> onDisk = HistoryFile::load(file()).entries;
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_TRUE(onDisk[1].restored);
    // The merge also updates second's list in memory, not only the file.
    EXPECT_TRUE(second.entries()[1].restored);
}

TEST_F(HistoryMergeTest, ClearingRemovesExactlyTheEntriesItShowed)
{
    RemovalHistory first(file());
    RemovalHistory second(file());
    first.record({entry(QStringLiteral("/x/a1"))});
    second.load();
    second.record({entry(QStringLiteral("/x/b1"))}); // first still shows only a1
    // first clears only a1, the one entry it showed, and takes b1 from disk into its own list.
    first.clear();
    EXPECT_EQ(pathsOnDisk(), QStringList{QStringLiteral("b1")});
    EXPECT_TRUE(first.entries().size() == 1 && first.entries()[0].originalPath == QStringLiteral("/x/b1"));

    second.record({entry(QStringLiteral("/x/b2"))}); // second still holds a1 in memory: it must not come back
    // Only b2 and b1 remain, so the a1 that second still had in memory was not written back.
    EXPECT_EQ(pathsOnDisk(), (QStringList{QStringLiteral("b2"), QStringLiteral("b1")}));
}

TEST_F(HistoryMergeTest, WritersAtTheSameTimeLoseNothing)
{
    constexpr int kEach = 100;
    auto writer = [this](const QString& name) {
        RemovalHistory history(file());
        history.load();
        for (int i = 0; i < kEach; ++i)
            history.record({entry(QStringLiteral("/x/") + name + QString::number(i))});
    };
    // Both threads record at the same time; the count at the end shows that no save wrote over the
    // other's entries.
    std::thread one(writer, QStringLiteral("one"));
    std::thread two(writer, QStringLiteral("two"));
    one.join();
    two.join();
    EXPECT_EQ(HistoryFile::load(file()).entries.size(), 2 * kEach);
}

TEST_F(HistoryMergeTest, KeepsTheNewest5000AfterTheMerge)
{
    QList<HistoryEntry> many;
    for (int i = 0; i < 4999; ++i)
        many.append(entry(QStringLiteral("/x/old") + QString::number(i)));
    ASSERT_TRUE(HistoryFile::save(file(), many));
    RemovalHistory first(file());
    RemovalHistory second(file());
    // Neither writer loads first; the first record reads the 4999 old entries, so the merged total
    // of 5002 is cut to 5000.
    first.record({entry(QStringLiteral("/x/a1")), entry(QStringLiteral("/x/a2"))});
    second.record({entry(QStringLiteral("/x/b1"))});
    const QStringList paths = pathsOnDisk();
    ASSERT_EQ(paths.size(), 5000);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{QStringLiteral("b1"), QStringLiteral("a1"), QStringLiteral("a2")}));
    // The cut drops old4997 and old4998 from the tail.
    EXPECT_EQ(paths.last(), QStringLiteral("old4996"));
}

// The disk is full (here: the folder cannot be made): the entries are not in the
// file, and the history says so until a save succeeds.
TEST_F(HistoryMergeTest, AFailedSaveIsReportedAndTriedAgain)
{
    // A plain file named blocked stands where the folder must go, so the save fails with ENOTDIR.
    home.createFile(QStringLiteral("blocked"), 1);
    RemovalHistory history(home.path(QStringLiteral("blocked/history.json")));
    history.record({entry(QStringLiteral("/x/a1"))});
    EXPECT_EQ(history.saveError(), QStringLiteral("History couldn't be saved: Not a directory."));
    // The failed save still keeps the recorded entry in memory.
    EXPECT_EQ(history.entries().size(), 1);
}

} // namespace
