/*
 * Tests RemovalHistory::restore on items moved into the Trash under a temporary home folder. The
 * trash() helper moves a file with Trash::moveToTrash and records one history entry that holds the
 * trashed path. Each test then changes the disk, the Trash or the history, and checks both
 * canRestore() and restore(). restore() returns no value on success and otherwise returns the
 * failure text. The entry also carries the trashed item's identity, and the cases show that a
 * different inode or a different deletion date under the same Trash name is refused.
 */
#include "platform/files/FileRemoval.h"
#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/RemovalHistory.h"
#include "RemovalTestKit.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class RestoreTest : public ::testing::Test
{
protected:
    // Becoming home puts the Trash and the history file inside this temporary folder.
    void SetUp() override { home.becomeHome(); }

    // Moves the file to the Trash as the ordinary pass does and records it.
    HistoryEntry trash(const QString& path)
    {
        // moveToTrash gives back the path inside the Trash, which the entry keeps for the later
        // restore.
        const Trash::Result moved = Trash::moveToTrash(path);
        EXPECT_TRUE(moved.ok()) << path.toStdString();
        HistoryEntry entry = HistoryEntry::ofRemoval(planItem(path, 5), QStringLiteral("Cleanup"), moved.path);
        history.record({entry});
        return entry;
    }

    void emptyTrash()
    {
        // Both the files folder and the info folder are emptied, so the Trash names and their info
        // records are free to be taken again; Hidden makes dot-files go too.
        for (const QString& folder : {Trash::filesFolder(), Trash::infoFolder()}) {
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                FileRemoval::removePermanently(folder + u'/' + name);
        }
    }

    TestDir home;
    TestDir tree;
    // Members are built in declaration order, so home already exists when its path is taken for
    // the history file here.
    RemovalHistory history{home.path(QStringLiteral("history.json"))};
};

TEST_F(RestoreTest, PutsTheItemBackRecreatingItsFolders)
{
    const QString original = tree.createFile(QStringLiteral("deep/er/report.txt"), 5);
    const HistoryEntry entry = trash(original);
    // Removing the whole deep folder means the restore has to recreate both deep and er.
    QDir(tree.path(QStringLiteral("deep"))).removeRecursively();
    EXPECT_TRUE(entry.canRestore());

    // std::nullopt means the restore succeeded.
    EXPECT_EQ(history.restore(entry), std::nullopt);
    EXPECT_TRUE(existsOnDisk(original));
    EXPECT_FALSE(existsOnDisk(*entry.trashedPath));
    EXPECT_TRUE(history.entries().first().restored);
    EXPECT_FALSE(history.entries().first().canRestore());
    // Reloading the file shows that the restored mark was saved to disk, not only held in memory.
    EXPECT_TRUE(HistoryFile::load(home.path(QStringLiteral("history.json"))).entries.first().restored);

    // Once the original is gone, the Trash no longer holds the item either, so restoring the same
    // entry again fails with a "No such file" text.
    QFile::remove(original);
    const std::optional<QString> again = history.restore(entry);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->contains(QStringLiteral("No such file"))) << again->toStdString();
}

TEST_F(RestoreTest, RefusesAnOccupiedTarget)
{
    const QString original = tree.createFile(QStringLiteral("report.txt"), 5);
    const HistoryEntry entry = trash(original);
    // A new file takes the original's place, so canRestore is false, and restore must leave both
    // the new file and the trashed copy untouched.
    tree.createFile(QStringLiteral("report.txt"), QByteArray("new"));
    EXPECT_FALSE(entry.canRestore());

    const std::optional<QString> failure = history.restore(entry);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("File exists"))) << failure->toStdString();
    EXPECT_TRUE(existsOnDisk(*entry.trashedPath));
    EXPECT_FALSE(history.entries().first().restored);
    QFile kept(original);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "new");
}

TEST_F(RestoreTest, RefusesAnotherItemThatTookTheTrashNameLater)
{
    const QString first = tree.createFile(QStringLiteral("a/report.txt"), 5);
    const HistoryEntry old = trash(first);
    // Emptying the Trash frees the name, so the second file is trashed under the same path; the
    // ASSERT_EQ below checks this.
    emptyTrash();
    // Inodes are reused at once; the info file's deletion date (whole seconds) tells
    // the two apart once the clock has moved on.
    const qint64 then = QDateTime::currentSecsSinceEpoch();
    // Waits, for at most kPatienceMs, until the seconds count moves on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentSecsSinceEpoch() != then; }, kPatienceMs));
    const QString second = tree.createFile(QStringLiteral("b/report.txt"), 9);
    const HistoryEntry newer = trash(second);
    ASSERT_EQ(old.trashedPath, newer.trashedPath);

    EXPECT_FALSE(old.canRestore());
    const std::optional<QString> failure = history.restore(old);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("no longer holds"))) << failure->toStdString();
    EXPECT_FALSE(existsOnDisk(first));
    EXPECT_TRUE(existsOnDisk(*newer.trashedPath));

    HistoryEntry unknown = old; // an entry that never said which item it moved
    // Without the trashed item's identity the entry cannot be matched, so canRestore is false.
    unknown.trashedItem.reset();
    EXPECT_FALSE(unknown.canRestore());

    // The newer entry's identity matches what the Trash now holds, so it restores.
    EXPECT_TRUE(newer.canRestore());
    EXPECT_EQ(history.restore(newer), std::nullopt);
    EXPECT_TRUE(existsOnDisk(second));
}

// Either half of what identifies the item tells another one apart: a new file under
// the same info file, or the same file under an info file of another date.
TEST_F(RestoreTest, RefusesWhenEitherTheInodeOrTheDeletionDateDiffers)
{
    struct Case
    {
        const char* name;
        bool otherInode;
    };
    // Runs the same steps twice; each pass trashes its own file, named after its case.
    for (const Case c : {Case{"other inode, same date", true}, Case{"same inode, other date", false}}) {
        const QString original = tree.createFile(QString::fromLatin1(c.name) + QStringLiteral(".txt"), 5);
        const HistoryEntry entry = trash(original);
        ASSERT_TRUE(entry.canRestore()) << c.name;
        const QString infoPath = Trash::infoPathFor(*entry.trashedPath);
        const QByteArray info = TestDir::readAll(infoPath);
        if (c.otherInode) {
            // The old file stays alive elsewhere, so its inode cannot be reused at once.
            ASSERT_TRUE(QFile::rename(*entry.trashedPath, tree.path(QStringLiteral("kept elsewhere"))));
            // The new file goes at the same trash path; the home prefix and its slash are cut off
            // because createFile takes a path relative to home.
            home.createFile(QString(*entry.trashedPath).mid(home.path().size() + 1), QByteArray("other"));
        } else {
            QFile rewritten(infoPath);
            ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 13 is the length of "DeletionDate=", so dateAt points just past the equals sign; the
            // rewrite keeps everything before it and replaces the rest with a 2001 date.
            const qsizetype dateAt = info.indexOf("DeletionDate=") + 13;
            rewritten.write(info.left(dateAt) + "2001-01-01T00:00:00\n");
        }
        ASSERT_TRUE(existsOnDisk(*entry.trashedPath)) << c.name;
        // Confirms that each pass changed only its own half: the date is rewritten only in the
        // same-inode pass.
        EXPECT_EQ(TestDir::readAll(infoPath).contains("DeletionDate=2001"), !c.otherInode) << c.name;

        EXPECT_FALSE(entry.canRestore()) << c.name;
        const std::optional<QString> failure = history.restore(entry);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_TRUE(failure->contains(QStringLiteral("no longer holds"))) << failure->toStdString();
        EXPECT_FALSE(existsOnDisk(original)) << c.name;
        // Cleans up the moved file; in the date pass there is no such file, and the removal simply
        // fails.
        QFile::remove(tree.path(QStringLiteral("kept elsewhere")));
    }
}

TEST_F(RestoreTest, NothingToRestore)
{
    // An empty trashed path stands for an item deleted for good, which leaves nothing to restore.
    const HistoryEntry deleted =
        HistoryEntry::ofRemoval(planItem(tree.path(QStringLiteral("gone"))), QStringLiteral("Cleanup"), {});
    history.record({deleted});
    EXPECT_EQ(history.restore(deleted), QStringLiteral("Nothing to restore."));
    EXPECT_FALSE(deleted.canRestore());

    const HistoryEntry cleared = trash(tree.createFile(QStringLiteral("x.txt")));
    // clear() drops the entry from the history, so restore refuses it even though its file is
    // still in the Trash.
    history.clear();
    EXPECT_EQ(history.restore(cleared), QStringLiteral("Nothing to restore."));
    EXPECT_TRUE(existsOnDisk(*cleared.trashedPath)); // clearing leaves the Trash alone
}

} // namespace
