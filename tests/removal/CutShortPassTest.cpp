#include "platform/files/Trash.h"
#include "removal/HistoryJournal.h"
#include "removal/RemovalCenter.h"
#include "removal/RemovalHistory.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A pass killed partway (a crash, the session ending, the power gone) must leave every
// item it took in the history, as far as a journal written as it goes can tell: the
// next load finds them, each trashed one restores whole, and the Trash holds no info
// file without its item.
namespace {

constexpr int kItems = 200;

// betweenReservationAndLink: the journal names the info file, which is not linked yet;
// betweenLinkAndMove: the info file is linked too, the item has not moved.
enum class KillAt { afterItem, betweenReservationAndLink, betweenLinkAndMove };

struct KillCase
{
    const char* name;
    bool toTrash;
    KillAt when;
    int item; // the item (from 1) after which, or before whose move, the kill comes
};

class CutShortPassTest : public ::testing::TestWithParam<KillCase>
{
protected:
    void SetUp() override
    {
        home.becomeHome();
        for (int i = 0; i < kItems; ++i) {
            const QByteArray content = "item " + QByteArray::number(i) + QByteArray(i % 7, 'x');
            const QString path = tree.createFile(QStringLiteral("items/%1.txt").arg(i), content);
            contents.insert(path, content);
            items.append(planItem(path, content.size()));
        }
    }

    // Runs the pass in a child that is killed where the case says.
    void runKilledPass(const KillCase& test)
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int done = 0;
            const OrdinaryPass::Remover remover = [&](const RemovalTarget& target, bool toTrash,
                                                      const Trash::Reserved& reserved) {
                const bool killBeforeMove = test.when != KillAt::afterItem && done + 1 == test.item;
                const Trash::Reserved hook = [&](const Trash::Reservation& reservation) {
                    reserved(reservation);
                    if (!killBeforeMove)
                        return;
                    // The info file as the Trash links it, for the name just journaled.
                    if (test.when == KillAt::betweenLinkAndMove)
                        Trash::reserve(target.path(), QFileInfo(reservation.trashedPath).fileName());
                    ::raise(SIGKILL);
                };
                const Trash::Result result = OrdinaryPass::removeItem(target, toTrash, hook);
                if (test.when == KillAt::afterItem && ++done == test.item)
                    ::raise(SIGKILL);
                done += test.when != KillAt::afterItem;
                return result;
            };
            HistoryJournal journal(HistoryJournal::pathFor(historyPath()));
            OrdinaryPass::run(items, test.toTrash, QStringLiteral("Cleanup"), testSettings().exclusions, remover, {},
                              &journal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the pass was not cut short";
    }

    QString historyPath() const { return home.path(QStringLiteral("data/history.json")); }

    int goneFromTheirPlaces() const
    {
        int gone = 0;
        for (const PlanItem& item : items)
            gone += !existsOnDisk(item.path());
        return gone;
    }

    TestDir home;
    TestDir tree;
    QList<PlanItem> items;
    QHash<QString, QByteArray> contents;
};

TEST_P(CutShortPassTest, WhatWasRemovedIsInTheHistoryAndRestoresWhole)
{
    const KillCase test = GetParam();
    runKilledPass(test);
    const int gone = goneFromTheirPlaces();
    const int expectedGone = test.when == KillAt::afterItem ? test.item : test.item - 1;
    EXPECT_EQ(gone, expectedGone);

    RemovalHistory history(historyPath());
    const QList<HistoryEntry> entries = history.entries();
    EXPECT_GE(entries.size(), gone - 1);
    EXPECT_LE(entries.size(), gone);
    for (const HistoryEntry& entry : entries) {
        EXPECT_FALSE(existsOnDisk(entry.originalPath)) << entry.originalPath.toStdString();
        EXPECT_EQ(entry.trashedPath.has_value(), test.toTrash);
    }

    // No info file is left empty, or naming an item that is not in files/.
    const QDir info(Trash::infoFolder());
    for (const QString& name : info.entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_TRUE(name.endsWith(QStringLiteral(".trashinfo"))) << name.toStdString();
        EXPECT_FALSE(TestDir::readAll(info.filePath(name)).isEmpty()) << name.toStdString();
        const QString item = Trash::filesFolder() + u'/' + name.chopped(int(qstrlen(".trashinfo")));
        EXPECT_TRUE(existsOnDisk(item)) << name.toStdString();
    }
    // The journal was folded in and emptied.
    EXPECT_TRUE(HistoryJournal::read(HistoryJournal::pathFor(historyPath())).isEmpty());
    EXPECT_EQ(RemovalHistory(historyPath()).entries().size(), entries.size());

    for (const HistoryEntry& entry : entries) {
        if (!entry.trashedPath)
            continue;
        ASSERT_EQ(history.restore(entry), std::nullopt) << entry.originalPath.toStdString();
        EXPECT_EQ(TestDir::readAll(entry.originalPath), contents.value(entry.originalPath));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kills, CutShortPassTest,
    ::testing::Values(KillCase{"TrashAfterTheFirst", true, KillAt::afterItem, 1},
                      KillCase{"TrashAfterHalf", true, KillAt::afterItem, kItems / 2},
                      KillCase{"TrashAfterAllButOne", true, KillAt::afterItem, kItems - 1},
                      KillCase{"TrashBeforeALink", true, KillAt::betweenReservationAndLink, kItems / 2},
                      KillCase{"TrashBeforeAMove", true, KillAt::betweenLinkAndMove, kItems / 2},
                      KillCase{"DeletionAfterTheFirst", false, KillAt::afterItem, 1},
                      KillCase{"DeletionAfterHalf", false, KillAt::afterItem, kItems / 2},
                      KillCase{"DeletionAfterAllButOne", false, KillAt::afterItem, kItems - 1}),
    [](const ::testing::TestParamInfo<KillCase>& param) { return std::string(param.param.name); });

// history.json unreadable, a pass cut short, a start, a second removal: the history
// set aside, the journal's entries become the new history, and it holds every item of
// both passes but the one in progress.
class GarbageHistoryTest : public CutShortPassTest
{
};

TEST_F(GarbageHistoryTest, HoldsBothPassesButTheItemInProgress)
{
    QDir().mkpath(QFileInfo(historyPath()).path());
    {
        QFile garbage(historyPath());
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("[{\"id\": garbage");
    }
    runKilledPass({"", true, KillAt::betweenLinkAndMove, 11});
    ASSERT_EQ(goneFromTheirPlaces(), 10);

    RemovalHistory started(historyPath());
    EXPECT_EQ(started.entries().size(), 10);
    ASSERT_TRUE(started.readError());
    EXPECT_TRUE(started.readError()->contains(QStringLiteral("kept as history.json.corrupt-")));

    const QList<PlanItem> second = items.mid(100, 5);
    HistoryJournal journal(HistoryJournal::pathFor(historyPath()));
    const OrdinaryPass::Result pass =
        OrdinaryPass::run(second, true, QStringLiteral("Cleanup"), testSettings().exclusions, OrdinaryPass::removeItem, {}, &journal);
    started.record(pass.entries);
    started.settleJournal();
    EXPECT_EQ(started.saveError(), std::nullopt);
    EXPECT_EQ(RemovalHistory(historyPath()).entries().size(), 15);
    EXPECT_EQ(Trash::infoFolder().isEmpty(), false);
    EXPECT_EQ(QDir(Trash::filesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 15);
    EXPECT_EQ(QDir(Trash::infoFolder()).entryList(QDir::Files).size(), 15);
}

// Recovered at the next start, the rows of a pass cut short come in the order they
// were removed, and their bytes count in the total freed (the pass never got to).
class RecoveredRowsTest : public CutShortPassTest
{
};

TEST_F(RecoveredRowsTest, KeepTheirOrderAndCountInTheTotalFreed)
{
    runKilledPass({"", true, KillAt::afterItem, 10});
    Pools pools;
    RemovalCenter center(pools, testSettings().defaults, testSettings().exclusions, historyPath());
    const qint64 before = center.totalFreed();
    bool read = false;
    center.readHistory([&] { read = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, kPatienceMs));
    // The tenth moved, killed before its entry was written: the one in progress.
    ASSERT_EQ(center.history().size(), 9);
    qint64 bytes = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(center.history()[i].originalPath, items[i].path()) << i;
        bytes += items[i].size;
    }
    EXPECT_EQ(center.totalFreed(), before + bytes);
}

// A journal's last line cut short is left out; the lines before it are read.
TEST(HistoryJournalText, ALastLineCutShortIsLeftOut)
{
    const HistoryEntry entry = HistoryEntry::ofRemoval(planItem(QStringLiteral("/tmp/a")), QStringLiteral("Cleanup"), {});
    TestDir folder;
    const QString path = folder.path(QStringLiteral("history.json.journal"));
    {
        HistoryJournal journal(path);
        journal.noteReservation({QStringLiteral("/t/files/a"), QStringLiteral("/t/info/a.trashinfo")}, QStringLiteral("/a"));
        journal.append(entry);
    }
    QByteArray text = TestDir::readAll(path);
    const HistoryJournal::Read whole = HistoryJournal::parse(text);
    ASSERT_EQ(whole.entries.size(), 1);
    EXPECT_EQ(whole.entries.first().id, entry.id);
    ASSERT_EQ(whole.reservations.size(), 1);
    EXPECT_EQ(whole.reservations.first().reservation.infoPath, QStringLiteral("/t/info/a.trashinfo"));
    EXPECT_EQ(whole.reservations.first().originalPath, QStringLiteral("/a"));

    text.chop(5);
    const HistoryJournal::Read cut = HistoryJournal::parse(text);
    EXPECT_TRUE(cut.entries.isEmpty());
    EXPECT_EQ(cut.reservations.size(), 1);
    EXPECT_TRUE(HistoryJournal::parse("{\"entry\":").isEmpty());
}

} // namespace
