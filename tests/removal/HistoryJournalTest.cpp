#include "platform/files/Paths.h"
#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryJournal.h"
#include "removal/RemovalHistory.h"
#include "RemovalTestKit.h"
#include "support/SmallDisk.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

// The journal is emptied only once history.json holds all it held: a full disk, an
// unreadable history or a journal past the read bound never takes removals away.
namespace {

class HistoryJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    QString historyPath() const { return Paths::dataFolder() + QStringLiteral("/history.json"); }
    QString journalPath() const { return HistoryJournal::pathFor(historyPath()); }

    static HistoryEntry entry(int number, qint64 size = 10)
    {
        return HistoryEntry::ofRemoval(planItem(QStringLiteral("/x/%1").arg(number), size), QStringLiteral("Cleanup"), {});
    }

    TestDir home;
};

// A pass whose history cannot be saved (the disk filled while it ran) says why with
// the system's reason, leaves history.json as it was and keeps its entries in the
// journal; the next start with space folds them in and empties the journal.
TEST_F(HistoryJournalTest, AFullDiskKeepsThePassInTheJournalUntilThereIsSpace)
{
    const QString data = Paths::dataHome();
    const int failed = runOnSmallDisk(data, [&]() -> int {
        RemovalHistory history(historyPath());
        if (!history.record({entry(0)}) || history.saveError())
            return 1;
        const QByteArray before = TestDir::readAll(historyPath());
        QList<PlanItem> items;
        for (int i = 1; i <= 5; ++i)
            items.append(planItem(data + QStringLiteral("/items/%1.txt").arg(i), 10));
        QDir().mkpath(data + QStringLiteral("/items"));
        for (const PlanItem& item : items) {
            QFile file(item.path());
            if (!file.open(QIODevice::WriteOnly) || file.write("12345") != 5)
                return 7;
        }
        int done = 0;
        const OrdinaryPass::Remover fillingAtTheEnd = [&](const RemovalTarget& target, bool toTrash,
                                                          const Trash::Reserved& reserved) {
            const Trash::Result result = OrdinaryPass::removeItem(target, toTrash, reserved);
            if (++done == items.size() && !fillDisk(data))
                return Trash::Result{{}, EIO};
            return result;
        };
        OrdinaryPass::Result pass;
        {
            HistoryJournal journal(journalPath());
            pass = OrdinaryPass::run(items, true, QStringLiteral("Cleanup"), testSettings().exclusions,
                                     fillingAtTheEnd, {}, &journal);
        }
        if (pass.entries.size() != 5)
            return 2;
        history.record(pass.entries);
        history.settleJournal();
        if (history.saveError() != QStringLiteral("History couldn't be saved: No space left on device."))
            return 3;
        if (TestDir::readAll(historyPath()) != before || HistoryJournal::read(journalPath()).entries.size() != 5)
            return 4;

        freeDisk(data);
        RemovalHistory next(historyPath());
        if (next.entries().size() != 6 || next.saveError() || !HistoryJournal::read(journalPath()).isEmpty())
            return 5;
        // In the order they were removed, in front of the older entry.
        for (int i = 0; i < 5; ++i) {
            if (next.entries()[i].id != pass.entries[i].id)
                return 6;
        }
        return 0;
    });
    if (failed == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(failed, 0);
}

// A journal far past one piece is folded piece by piece, whole; the bytes of entries
// after the last "counted" line are handed back for the total freed.
TEST_F(HistoryJournalTest, ALargeJournalIsFoldedInPieces)
{
    QList<HistoryEntry> written;
    {
        HistoryJournal journal(journalPath());
        for (int i = 0; i < 300; ++i) {
            written.append(entry(i, i + 1));
            journal.append(written.last());
            if (i == 99)
                journal.noteCounted();
        }
    }
    const RemovalHistory::Folded folded = RemovalHistory::foldJournal(historyPath(), 2'000);
    EXPECT_TRUE(folded.complete);
    EXPECT_EQ(folded.added, 300);
    qint64 uncounted = 0;
    for (int i = 100; i < 300; ++i)
        uncounted += i + 1;
    EXPECT_EQ(folded.recoveredBytes, uncounted);
    const QList<HistoryEntry> onDisk = HistoryFile::load(historyPath()).entries;
    ASSERT_EQ(onDisk.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(onDisk[i].id, written[i].id) << i;
    EXPECT_TRUE(HistoryJournal::read(journalPath()).isEmpty());
    // Folding again adds nothing and counts nothing twice.
    EXPECT_EQ(RemovalHistory::foldJournal(historyPath(), 2'000).recoveredBytes, 0);
}

// The fold removes an info file the journal named only when its Path= is the item
// the journal names and files/ does not hold the name.
TEST_F(HistoryJournalTest, OnlyTheJournalsOwnUnusedInfoFileIsRemoved)
{
    const QString mine = home.path(QStringLiteral("docs/mine.txt"));
    const QString other = home.path(QStringLiteral("docs/other.txt"));
    const Trash::Reservation unused = Trash::reserve(mine, QStringLiteral("mine.txt"));
    const Trash::Reservation othersName = Trash::reserve(other, QStringLiteral("other.txt"));
    ASSERT_TRUE(unused.isValid() && othersName.isValid());
    {
        HistoryJournal journal(journalPath());
        journal.noteReservation(unused, mine);
        journal.noteReservation(othersName, mine); // a name whose info file is another item's
    }
    EXPECT_TRUE(RemovalHistory::foldJournal(historyPath()).complete);
    EXPECT_FALSE(existsOnDisk(unused.infoPath));
    EXPECT_TRUE(existsOnDisk(othersName.infoPath));
}

} // namespace
