/*
 * Drives RemovalCenter through its whole flow with real files in temporary folders. review() takes
 * a plan and returns a future answer, keeping as the pending copy only the items that are not
 * held; confirm() starts the removal, and cancel() answers a waiting review with nullopt. The
 * fixture makes a center over a Pools, the test settings' defaults and exclusions and a history
 * file in the temporary home, and useRemover swaps in one whose ordinary pass acts through a given
 * function. FakeAdmin records each administrator script and its input and can dismiss the prompt
 * or give a set reply.
 */
#include "platform/files/Trash.h"
#include "removal/Exclusions.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryRow.h"
#include "removal/RemovalCenter.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

using Answer = RemovalCenter::Answer;

class RemovalCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HOME points at a fresh folder before the center is made, so anything it derives from the
        // home folder lies inside this test's folder.
        home.becomeHome();
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, historyFile());
    }

    // A new service whose ordinary pass acts through `remover`.
    void useRemover(OrdinaryPass::Remover remover)
    {
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, historyFile(), std::move(remover));
    }

    QString historyFile() const { return home.path(QStringLiteral("history.json")); }

    // Every plan is titled and attributed to the Cleanup module unless a test changes it; toTrash
    // defaults to true.
    static RemovalPlan planOf(const QList<PlanItem>& items, bool toTrash = true)
    {
        RemovalPlan plan;
        plan.title = QStringLiteral("Clean junk");
        plan.module = QStringLiteral("Cleanup");
        plan.items = items;
        plan.toTrash = toTrash;
        return plan;
    }

    // Reviews the plan, confirms the pending copy and waits for the outcome.
    Answer removeAll(const RemovalPlan& plan)
    {
        // The pending copy is confirmed as it is, so items that review left out never reach the
        // removal; when every item was held there is no pending copy and the future is already
        // answered.
        QFuture<Answer> answer = center->review(plan);
        if (center->pending())
            center->confirm(*center->pending());
        EXPECT_TRUE(waitFor(answer));
        EXPECT_TRUE(answeredOnce(answer));
        // A cancelled future has no result, so an empty Answer is returned for callers to assert
        // on.
        return answer.isCanceled() ? Answer() : answer.result();
    }

    TestDir home;
    TestDir tree;
    FakeAdmin admin;
    Pools pools;
    std::unique_ptr<RemovalCenter> center;
};

TEST_F(RemovalCenterTest, AllItemsHeldGivesTheEmptyOutcomeAtOnce)
{
    // The exclusion exists before the second review, so keep/a.txt is held from the start,
    // together with the locked Library folder and /usr/local/bin/tool.
    testSettings().exclusions.add(tree.path(QStringLiteral("keep")));
    const QString waitingItem = tree.createFile(QStringLiteral("other.txt"));
    // An earlier review is left waiting, to show that a plan with nothing left to review does not
    // replace it.
    QFuture<Answer> waiting = center->review(planOf({planItem(waitingItem)}));
    QSignalSpy pendingChanges(center.get(), &RemovalCenter::pendingChanged);

    QFuture<Answer> answer = center->review(planOf(
        {planItem(home.path(QStringLiteral("Library"))), planItem(QStringLiteral("/usr/local/bin/tool")),
         planItem(tree.createFile(QStringLiteral("keep/a.txt")))}));
    // All three items are held, so the answer is the empty outcome at once, pendingChanged never
    // fires, and the older review stays pending.
    ASSERT_TRUE(answeredOnce(answer));
    EXPECT_EQ(answer.result(), RemovalOutcome{});
    EXPECT_EQ(pendingChanges.count(), 0);
    EXPECT_FALSE(waiting.isFinished());
    ASSERT_TRUE(center->pending());
    EXPECT_EQ(center->pending()->items.first().path(), waitingItem);
}

// Brimstack's own records are left out of every review, and a plan that holds them
// all the same (confirmed without one) moves none of them.
TEST_F(RemovalCenterTest, BrimstacksOwnRecordsAreLeftOutAndRefused)
{
    // A file in each records folder and the data folder itself; every one is held, so the first
    // review ends at once with nothing pending.
    const QList<PlanItem> records = {
        planItem(home.createFile(QStringLiteral(".local/share/Brimstack/history.json"), 10)),
        planItem(home.createFile(QStringLiteral(".config/Brimstack/Brimstack.conf"), 10)),
        planItem(home.path(QStringLiteral(".local/share/Brimstack"))),
    };
    QFuture<Answer> answer = center->review(planOf(records));
    ASSERT_TRUE(answeredOnce(answer));
    EXPECT_EQ(answer.result(), RemovalOutcome{});
    EXPECT_FALSE(center->pending());

    // A look-alike folder is the user's, so the pending copy holds this item only.
    const PlanItem theUsers = planItem(home.createFile(QStringLiteral(".config/Brimstack-old/Brimstack.conf"), 10));
    QFuture<Answer> review = center->review(planOf(records + QList<PlanItem>{theUsers}));
    ASSERT_TRUE(center->pending());
    ASSERT_EQ(center->pending()->items.size(), 1);
    EXPECT_EQ(center->pending()->items.first().id, theUsers.id);
    for (const bool toTrash : {true, false}) {
        // confirm is handed the records directly, past the review's filtering; the removal itself
        // still leaves each record on disk in both modes.
        center->confirm(planOf(records, toTrash));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !center->working(); }, kPatienceMs));
        for (const PlanItem& record : records)
            EXPECT_TRUE(existsOnDisk(record.path())) << record.path().toStdString();
    }
    center->cancel();
}

TEST_F(RemovalCenterTest, ReviewShowsOnlyItemsThatAreNotHeld)
{
    const PlanItem kept = planItem(tree.createFile(QStringLiteral("a.txt")));
    // /usr/bin/env is locked and left out; the other item keeps its id, and the plan's title is
    // carried to the pending copy.
    QFuture<Answer> answer = center->review(planOf({planItem(QStringLiteral("/usr/bin/env")), kept}));
    ASSERT_TRUE(center->pending());
    ASSERT_EQ(center->pending()->items.size(), 1);
    EXPECT_EQ(center->pending()->items.first().id, kept.id);
    EXPECT_EQ(center->pending()->title, QStringLiteral("Clean junk"));
    // A review with items left is not answered until confirm or cancel.
    EXPECT_FALSE(answer.isFinished());
    center->cancel();
}

TEST_F(RemovalCenterTest, ANewerReviewEndsTheOlderOneAndCancelEndsTheNewer)
{
    QFuture<Answer> first = center->review(planOf({planItem(tree.createFile(QStringLiteral("a.txt")))}));
    // A second review replaces the first, whose future is answered with nullopt, the same answer a
    // cancel gives.
    QFuture<Answer> second = center->review(planOf({planItem(tree.createFile(QStringLiteral("b.txt")))}));
    ASSERT_TRUE(answeredOnce(first));
    EXPECT_EQ(first.result(), std::nullopt);
    EXPECT_FALSE(second.isFinished());
    EXPECT_EQ(center->pending()->items.first().path(), tree.path(QStringLiteral("b.txt")));

    center->cancel();
    ASSERT_TRUE(answeredOnce(second));
    EXPECT_EQ(second.result(), std::nullopt);
    EXPECT_FALSE(center->pending());
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("a.txt"))));
}

TEST_F(RemovalCenterTest, AReviewAskedFromAnotherThreadIsTakenOnTheMainThread)
{
    const RemovalPlan plan = planOf({planItem(tree.createFile(QStringLiteral("a.txt")))});
    QFuture<Answer> answer;
    // The review is asked on another thread and the pending copy appears only once the main
    // thread's event loop has taken it, hence the wait.
    std::thread worker([&] { answer = center->review(plan); });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->pending().has_value(); }, kPatienceMs));
    EXPECT_FALSE(answer.isFinished());
    center->cancel();
    ASSERT_TRUE(answeredOnce(answer));
    EXPECT_EQ(answer.result(), std::nullopt);
}

TEST_F(RemovalCenterTest, CancelWithNothingWaitingOnlyClearsPending)
{
    // With no review waiting, cancel emits no pendingChanged.
    QSignalSpy pendingChanges(center.get(), &RemovalCenter::pendingChanged);
    center->cancel();
    EXPECT_FALSE(center->pending());
    EXPECT_EQ(pendingChanges.count(), 0);
}

TEST_F(RemovalCenterTest, NothingTickedRemovesNothing)
{
    PlanItem item = planItem(tree.createFile(QStringLiteral("a.txt")), 10);
    // Both the ordinary item and the administrator item (the third planItem argument) are
    // unticked, so neither pass runs: no script, no history file, no change to the total.
    item.include = false;
    PlanItem adminItem = planItem(tree.createFile(QStringLiteral("b.txt")), 10, true);
    adminItem.include = false;

    EXPECT_EQ(removeAll(planOf({item, adminItem})), RemovalOutcome{});
    EXPECT_TRUE(existsOnDisk(item.path()));
    EXPECT_TRUE(center->history().isEmpty());
    EXPECT_FALSE(QFile::exists(historyFile()));
    EXPECT_EQ(center->totalFreed(), 0);
    EXPECT_TRUE(admin.scripts().isEmpty());
    EXPECT_FALSE(center->working());
    EXPECT_FALSE(center->pending());
}

TEST_F(RemovalCenterTest, RemovesRecordsAndCountsEveryTickedItem)
{
    // The saved total is read when the center is made, so the center is rebuilt after the value is
    // set.
    testSettings().defaults.setValue(QStringLiteral("totalFreed"), 100);
    center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, historyFile());
    EXPECT_EQ(center->totalFreed(), 100);
    // The history is read on a worker; waiting for historyRead means the entries recorded next
    // join the loaded list.
    center->readHistory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->historyRead(); }, kPatienceMs));
    const PlanItem trashed = planItem(tree.createFile(QStringLiteral("a.txt"), 3), 1000);
    PlanItem deleted = planItem(tree.createFile(QStringLiteral("b.txt"), 3), 500);
    // permanentOnly makes this item deleted although the plan goes to the Trash, so one item
    // counts as trashed and one as deleted.
    deleted.permanentOnly = true;
    QSignalSpy working(center.get(), &RemovalCenter::workingChanged);
    QSignalSpy history(center.get(), &RemovalCenter::historyChanged);

    const Answer answer = removeAll(planOf({trashed, deleted}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed, (QSet<QUrl>{trashed.url, deleted.url}));
    // freed sums the sizes the plan gives, 1000 + 500, not the 3 bytes each file holds on disk.
    EXPECT_EQ(answer->freed, 1500);
    EXPECT_EQ(answer->deleted, 1);
    EXPECT_EQ(answer->trashed, 1);
    EXPECT_TRUE(answer->failed.isEmpty() && answer->skipped.isEmpty() && !answer->errorMessage);
    EXPECT_FALSE(existsOnDisk(trashed.path()));
    EXPECT_FALSE(existsOnDisk(deleted.path()));
    // workingChanged fires twice, on start and end; historyChanged once for the whole batch.
    EXPECT_EQ(working.count(), 2);
    EXPECT_EQ(history.count(), 1);
    EXPECT_FALSE(center->working());
    EXPECT_FALSE(center->pending());

    // 100 loaded plus 1500 freed makes 1600, both in memory and in settings.
    EXPECT_EQ(center->totalFreed(), 1600);
    EXPECT_EQ(testSettings().defaults.value(QStringLiteral("totalFreed")).toLongLong(), 1600);
    ASSERT_EQ(center->history().size(), 2);
    const HistoryEntry& first = center->history()[0];
    EXPECT_EQ(first.originalPath, trashed.path());
    EXPECT_EQ(first.module, QStringLiteral("Cleanup"));
    EXPECT_EQ(first.size, 1000);
    ASSERT_TRUE(first.trashedPath);
    EXPECT_TRUE(existsOnDisk(*first.trashedPath));
    EXPECT_EQ(center->history()[1].trashedPath, std::nullopt); // permanentOnly deletes even with toTrash
    EXPECT_EQ(HistoryFile::load(historyFile()).entries.size(), 2);

    // nullopt means the restore worked; the entry is marked restored, and the total is not
    // lowered.
    EXPECT_EQ(center->restore(first), std::nullopt);
    EXPECT_TRUE(existsOnDisk(trashed.path()));
    EXPECT_TRUE(center->history()[0].restored);
    EXPECT_EQ(center->totalFreed(), 1600);
}

// The disk is full (here: the history's folder cannot be made): the removal happened,
// and its outcome says that it is not in the history file.
TEST_F(RemovalCenterTest, ARemovalThatCannotBeRecordedSaysSo)
{
    // A plain file stands where the history's folder would be made, so saving fails with ENOTDIR,
    // whose text appears in the message.
    home.createFile(QStringLiteral("blocked"), 1);
    center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("blocked/history.json")));
    const PlanItem item = planItem(tree.createFile(QStringLiteral("a.txt")), 5);
    const Answer answer = removeAll(planOf({item}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed, QSet<QUrl>{item.url});
    EXPECT_EQ(answer->errorMessage, QStringLiteral("History couldn't be saved: Not a directory."));
    EXPECT_EQ(center->historyError(), answer->errorMessage);
}

// The system caps one argument at 128 KiB: 700 paths of 181-byte names would take
// more than that in a script, to the Trash about 2.5 times as much. They reach the
// helper on its standard input; every one is removed and recorded.
TEST_F(RemovalCenterTest, APlanOfAnySizeGoesThroughTheAdministratorPass)
{
    // 700 names of 181 bytes are 126,700 bytes before any folder prefix, so full paths pass the
    // 131,072-byte cap; the script must stay under 4096 bytes with the paths sent as its input.
    constexpr int kLongNames = 700;
    for (const bool toTrash : {true, false}) {
        SCOPED_TRACE(toTrash ? "to the Trash" : "for good");
        TestDir folder;
        QList<PlanItem> items;
        for (int i = 0; i < kLongNames; ++i) {
            // A zero-padded four-digit number keeps names unique: 0007 followed by 177 x's makes
            // 181 characters.
            const QString number = QString::number(i).rightJustified(4, u'0');
            const QString name = number + QString(181 - number.size(), u'x');
            items.append(planItem(folder.createFile(name, 2), 2, true));
        }
        // Counted before each round, since the history and the fake admin's scripts carry over
        // from the first round.
        const qsizetype recordedBefore = center->history().size();
        const qsizetype scriptsBefore = admin.scripts().size();

        const Answer answer = removeAll(planOf(items, toTrash));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->removed.size(), kLongNames);
        EXPECT_TRUE(answer->failed.isEmpty());
        EXPECT_EQ(answer->errorMessage, std::nullopt);
        ASSERT_EQ(admin.scripts().size(), scriptsBefore + 1);
        EXPECT_LT(admin.scripts().last().size(), 4096);
        EXPECT_GT(admin.inputs().last().size(), kLongNames * 181);
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        ASSERT_EQ(center->history().size(), recordedBefore + kLongNames);
        QSet<QString> recorded;
        for (qsizetype i = 0; i < kLongNames; ++i) {
            // The newest entries are at the front of the history, so indices 0 to 699 are this
            // round's.
            const HistoryEntry& entry = center->history()[i];
            recorded.insert(entry.originalPath);
            EXPECT_EQ(entry.trashedPath.has_value(), toTrash);
            EXPECT_TRUE(!toTrash || existsOnDisk(entry.trashedPath.value_or(QString())));
        }
        for (const PlanItem& item : items)
            EXPECT_TRUE(recorded.contains(item.path()));
    }
}

// The ordinary pass says why an item whose name leaves no room for its info file's
// stayed, as the administrator pass does.
TEST_F(RemovalCenterTest, ANameTooLongForTheTrashSaysSo)
{
    // 250 characters plus the ten of .trashinfo pass the usual 255-byte name limit, so this item
    // stays while fine.txt goes.
    const PlanItem tooLong = planItem(tree.createFile(QString(250, u'n'), 3), 3);
    const PlanItem fine = planItem(tree.createFile(QStringLiteral("fine.txt"), 3), 3);
    const Answer answer = removeAll(planOf({tooLong, fine}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->failed, QList<QUrl>{tooLong.url});
    EXPECT_EQ(answer->removed, QSet<QUrl>{fine.url});
    EXPECT_EQ(answer->errorMessage, QStringLiteral("The name is too long for the Trash."));
    EXPECT_TRUE(existsOnDisk(tooLong.path()));
    // The failure carries a message and is not sent on to the administrator pass.
    EXPECT_TRUE(admin.scripts().isEmpty());
}

TEST_F(RemovalCenterTest, PermissionRefusalsGoToOneAdministratorScript)
{
    const PlanItem own = planItem(tree.createFile(QStringLiteral("own.txt")), 1);
    const PlanItem refused = planItem(tree.createFile(QStringLiteral("refused.txt")), 20);
    const PlanItem system = planItem(tree.createFile(QStringLiteral("system.txt")), 300, true);
    const PlanItem lost = planItem(tree.createFile(QStringLiteral("lost.txt")), 4);
    // EPERM from the remover sends an item on to the administrator script as a retry; EROFS makes
    // it fail outright.
    useRemover([&](const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved) {
        if (target.path() == refused.path())
            return Trash::Result{{}, EPERM};
        if (target.path() == lost.path())
            return Trash::Result{{}, EROFS};
        return OrdinaryPass::removeItem(target, toTrash, reserved);
    });
    RemovalPlan plan = planOf({own, refused, system, lost});
    // The prelude runs first in the script, wrapped in /bin/sh -c, with input from /dev/null and
    // output sent to stderr.
    plan.adminPrelude = {QStringLiteral("echo prelude-ran >&2")};

    const Answer answer = removeAll(plan);
    ASSERT_EQ(admin.scripts().size(), 1);
    EXPECT_TRUE(admin.scripts().first().startsWith(
        QStringLiteral("/bin/sh -c 'echo prelude-ran >&2' </dev/null >&2\n")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed, (QSet<QUrl>{own.url, refused.url, system.url}));
    EXPECT_EQ(answer->failed, QList<QUrl>{lost.url});
    // 1 + 20 + 300 = 321; the 4 bytes of the failed item are not counted.
    EXPECT_EQ(answer->freed, 321);
    EXPECT_EQ(answer->errorMessage, std::nullopt);
    ASSERT_EQ(center->history().size(), 3);
    // Ordinary entries first, then the script's, administrator items before retries.
    EXPECT_EQ(center->history()[0].originalPath, own.path());
    EXPECT_EQ(center->history()[1].originalPath, system.path());
    EXPECT_EQ(center->history()[2].originalPath, refused.path());
    // The retried item was moved to the Trash by the script, so it can be restored.
    EXPECT_TRUE(center->history()[2].canRestore());
}

TEST_F(RemovalCenterTest, ACancelledPromptFailsTheAdministratorItemsOnly)
{
    const PlanItem own = planItem(tree.createFile(QStringLiteral("own.txt")), 1);
    const PlanItem refused = planItem(tree.createFile(QStringLiteral("refused.txt")), 20);
    useRemover(refusingRemover({refused.path()}));
    // The fake prompt is dismissed, so the script never runs.
    admin.dismissPrompt();

    const Answer answer = removeAll(planOf({own, refused}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed, QSet<QUrl>{own.url});
    EXPECT_EQ(answer->failed, QList<QUrl>{refused.url});
    EXPECT_EQ(answer->errorMessage,
              QStringLiteral("Cancelled — the admin password is needed to remove system-owned items."));
    // Only the ordinary item is recorded and counted; the refused one is untouched and no info
    // file was left for it in the Trash.
    EXPECT_EQ(center->history().size(), 1);
    EXPECT_EQ(center->totalFreed(), 1);
    EXPECT_TRUE(existsOnDisk(refused.path()));
    EXPECT_FALSE(existsOnDisk(Trash::infoFolder() + QStringLiteral("/refused.txt.trashinfo")));
}

TEST_F(RemovalCenterTest, ItemsExcludedWhileTheSheetIsOpenAreLeftAlone)
{
    const PlanItem ordinary = planItem(tree.createFile(QStringLiteral("folder/a.txt")));
    const PlanItem system = planItem(tree.createFile(QStringLiteral("folder/b.txt")), 1, true);
    QFuture<Answer> answer = center->review(planOf({ordinary, system}));
    testSettings().exclusions.add(tree.path(QStringLiteral("folder"))); // "Never touch this again" on the folder's row
    // Confirmed after the exclusion: the ordinary item is reported skipped, the administrator item
    // appears in no list, and no script runs.
    center->confirm(planOf({ordinary, system}));
    ASSERT_TRUE(waitFor(answer));
    ASSERT_TRUE(answeredOnce(answer));

    ASSERT_TRUE(answer.result());
    EXPECT_EQ(answer.result()->skipped, QList<QUrl>{ordinary.url});
    EXPECT_TRUE(answer.result()->failed.isEmpty());
    EXPECT_TRUE(answer.result()->removed.isEmpty());
    EXPECT_TRUE(admin.scripts().isEmpty());
    EXPECT_TRUE(existsOnDisk(ordinary.path()));
    EXPECT_TRUE(existsOnDisk(system.path()));
}

TEST_F(RemovalCenterTest, ALateRemovalLeavesANewerReviewAlone)
{
    const PlanItem first = planItem(tree.createFile(QStringLiteral("first.txt")), 7);
    QPromise<void> quitting;
    RemovalPlan plan = planOf({first});
    // The prelude's future stays unfinished until the promise is finished below, holding the
    // removal at its start.
    plan.prelude = [&] { return quitting.future(); };

    QFuture<Answer> firstAnswer = center->review(plan);
    center->confirm(*center->pending());
    EXPECT_TRUE(center->working());
    center->cancel(); // Cancel stays usable while the removal runs
    ASSERT_TRUE(answeredOnce(firstAnswer));
    // Cancelling answers the confirmed review with nullopt, although its removal goes on.
    EXPECT_EQ(firstAnswer.result(), std::nullopt);

    QFuture<Answer> secondAnswer =
        center->review(planOf({planItem(tree.createFile(QStringLiteral("second.txt")))}));
    // Finishing the promise lets the first removal go ahead; the review made meanwhile stays
    // pending and untouched.
    quitting.start();
    quitting.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center->working(); }, kPatienceMs));

    EXPECT_FALSE(secondAnswer.isFinished());
    ASSERT_TRUE(center->pending());
    EXPECT_EQ(center->pending()->items.first().path(), tree.path(QStringLiteral("second.txt")));
    EXPECT_FALSE(existsOnDisk(first.path())); // the first removal still happened and counts
    EXPECT_EQ(center->history().size(), 1);
    EXPECT_EQ(center->totalFreed(), 7);

    center->cancel();
    ASSERT_TRUE(answeredOnce(secondAnswer));
    EXPECT_EQ(secondAnswer.result(), std::nullopt);
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("second.txt"))));
}

TEST_F(RemovalCenterTest, APreludeThatGivesNoFutureDoesNotStopTheRemoval)
{
    bool ran = false;
    RemovalPlan plan = planOf({planItem(tree.createFile(QStringLiteral("a.txt")))});
    plan.prelude = [&] {
        ran = true;
        // A default-constructed future is returned, and the removal still runs.
        return QFuture<void>();
    };
    const Answer answer = removeAll(plan);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed.size(), 1);
}

TEST_F(RemovalCenterTest, AnItemInsideAnotherChosenItemIsNotRemovedTwice)
{
    // The folder's size of 100 includes the inner file's 60; the inner item is listed first.
    const PlanItem folder = planItem(tree.createDir(QStringLiteral("cache")), 100);
    const PlanItem inner = planItem(tree.createFile(QStringLiteral("cache/big.bin"), 10), 60);
    const Answer answer = removeAll(planOf({inner, folder}));
    ASSERT_TRUE(answer);
    // Gone with its folder: the module must drop it from its lists too.
    EXPECT_EQ(answer->removed, (QSet<QUrl>{folder.url, inner.url}));
    // Only the folder's 100 is freed and recorded, so the inner 60 is not counted twice.
    EXPECT_EQ(answer->freed, 100);
    EXPECT_TRUE(answer->failed.isEmpty());
    EXPECT_EQ(center->history().size(), 1);
    EXPECT_EQ(center->totalFreed(), 100);
}

TEST_F(RemovalCenterTest, AnInnerItemSharesTheFateOfItsOuterItem)
{
    // adminOuter sends the outer folder to the administrator pass; outerFails chooses whether it
    // stays.
    struct Case
    {
        const char* name;
        bool adminOuter;
        bool outerFails;
    };
    for (const Case c : {Case{"ordinary outer fails", false, true}, Case{"administrator outer cancelled", true, true},
                         Case{"administrator outer removed", true, false}}) {
        TestDir dir;
        const PlanItem outer = planItem(dir.createDir(QStringLiteral("cache")), 100, c.adminOuter);
        const PlanItem inner = planItem(dir.createFile(QStringLiteral("cache/big.bin"), 10), 60);
        // The refusing remover makes an ordinary outer fail with EROFS; an administrator outer's
        // fate is set by the fake prompt below.
        useRemover(refusingRemover({outer.path()}, EROFS));
        if (c.outerFails)
            admin.dismissPrompt();
        else
            admin.reply(QStringLiteral("OK:0\n"));

        const Answer answer = removeAll(planOf({outer, inner}));
        ASSERT_TRUE(answer) << c.name;
        const QList<QUrl> both{outer.url, inner.url};
        EXPECT_EQ(answer->failed, c.outerFails ? both : QList<QUrl>()) << c.name;
        EXPECT_EQ(answer->removed, c.outerFails ? QSet<QUrl>() : QSet<QUrl>(both.begin(), both.end())) << c.name;
        // The inner item shares its outer item's list in every case, and freed counts only the
        // outer 100.
        EXPECT_EQ(answer->freed, c.outerFails ? 0 : 100) << c.name;
        EXPECT_TRUE(existsOnDisk(inner.path())) << c.name; // removed only through its outer item
    }
}

// The link is one item, the file reached through it another: both go, each with its
// own history entry, and the file is really gone from the folder the link leads to.
TEST_F(RemovalCenterTest, AnItemReachedThroughALinkIsNotCountedAsRemovedWithTheLink)
{
    // The link is an item of size 1 and the file through it one of size 10, so freed is 11 with
    // two history entries.
    const QString file = tree.createFile(QStringLiteral("folder/file.txt"), 10);
    const PlanItem link =
        planItem(tree.createSymlink(tree.path(QStringLiteral("folder")), QStringLiteral("sl")), 1);
    const PlanItem inner = planItem(tree.path(QStringLiteral("sl/file.txt")), 10);
    for (const bool toTrash : {false, true}) {
        SCOPED_TRACE(toTrash ? "to the Trash" : "for good");
        const Answer answer = removeAll(planOf({link, inner}, toTrash));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->removed, (QSet<QUrl>{link.url, inner.url}));
        EXPECT_EQ(answer->freed, 11);
        EXPECT_FALSE(existsOnDisk(link.path()));
        EXPECT_FALSE(existsOnDisk(file));
        ASSERT_EQ(center->history().size(), 2);
        EXPECT_EQ(center->history()[1].originalPath, inner.path());
        // Each round remakes the file and the link and clears the history, so the count of two
        // holds again.
        tree.createFile(QStringLiteral("folder/file.txt"), 10);
        tree.createSymlink(tree.path(QStringLiteral("folder")), QStringLiteral("sl"));
        center->clearHistory();
    }
}

// Nesting is worked out among the items that are not held: a held folder is
// skipped, and what was chosen inside it is removed on its own.
TEST_F(RemovalCenterTest, AHeldOuterItemTakesNothingAlong)
{
    const PlanItem caches =
        planItem(home.createDir(QStringLiteral("Library/Caches")), 100); // protected itself
    const PlanItem inner = planItem(home.createFile(QStringLiteral("Library/Caches/app/data.bin"), 10), 60);
    // The review sees only the inner item; confirm then adds the locked Caches folder, which is
    // skipped without taking the inner item with it.
    QFuture<Answer> answer = center->review(planOf({inner}));
    center->confirm(planOf({caches, inner}));
    ASSERT_TRUE(waitFor(answer));
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(answer.result()->skipped, QList<QUrl>{caches.url});
    EXPECT_EQ(answer.result()->removed, QSet<QUrl>{inner.url});
    EXPECT_EQ(answer.result()->freed, 60);
    EXPECT_FALSE(existsOnDisk(inner.path()));
    EXPECT_TRUE(existsOnDisk(caches.path()));
}

TEST_F(RemovalCenterTest, ItemsAlreadyInTheTrashAreDeletedForGood)
{
    // Both files already lie in the Trash; removing them to the Trash deletes them for good,
    // leaving no trashed path and empty Trash folders.
    const QString ordinary = Trash::moveToTrash(tree.createFile(QStringLiteral("old.log"), 3)).path;
    const QString system = Trash::moveToTrash(tree.createFile(QStringLiteral("system.log"), 3)).path;
    ASSERT_FALSE(ordinary.isEmpty() || system.isEmpty());

    const Answer answer = removeAll(planOf({planItem(ordinary, 3), planItem(system, 3, true)}, true));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed.size(), 2);
    ASSERT_EQ(center->history().size(), 2);
    EXPECT_EQ(center->history()[0].trashedPath, std::nullopt);
    EXPECT_EQ(center->history()[1].trashedPath, std::nullopt);
    EXPECT_TRUE(QDir(Trash::filesFolder()).isEmpty());
    EXPECT_TRUE(QDir(Trash::infoFolder()).isEmpty());
}

// What this application moved to the Trash was counted then: deleting it from there
// later frees nothing new, nor does deleting one name of a hard-linked file. An item
// someone else put in the Trash is counted when it is deleted. The administrator
// pass counts alike.
TEST_F(RemovalCenterTest, EachByteIsCountedOnce)
{
    for (const bool byAdministrator : {false, true}) {
        SCOPED_TRACE(byAdministrator ? "administrator pass" : "ordinary pass");
        center->clearHistory(); // the last round's items are gone, and their inodes free for reuse
        const qint64 freedBefore = center->totalFreed();
        // Moved to the Trash by this center, so its 1000 are counted now.
        const PlanItem moved = planItem(tree.createFile(QStringLiteral("a.bin"), 3), 1000);
        ASSERT_TRUE(removeAll(planOf({moved})));
        ASSERT_EQ(center->totalFreed(), freedBefore + 1000);
        ASSERT_TRUE(center->history().last().trashedPath);
        const QString ownTrashed = *center->history().last().trashedPath;
        // Trashed outside the center, so deleting it later is counted.
        const QString otherTrashed = Trash::moveToTrash(tree.createFile(QStringLiteral("b.bin"), 3)).path;
        const QString linked = tree.createFile(QStringLiteral("c.bin"), 3);
        const QString secondName = tree.path(QStringLiteral("c2.bin"));
        // A second name for the same file: deleting one name frees nothing while the other
        // remains.
        ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(secondName).constData()), 0);

        const Answer answer = removeAll(planOf({planItem(ownTrashed, 1000, byAdministrator),
                                                planItem(otherTrashed, 300, byAdministrator),
                                                planItem(secondName, 800, byAdministrator)},
                                               false));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->removed.size(), 3);
        EXPECT_EQ(answer->deleted, 3);
        // Only the 300 of the file trashed outside is counted: the own-trashed 1000 were counted
        // on the way in, and the hard link's 800 free no space.
        EXPECT_EQ(answer->freed, 300);
        EXPECT_EQ(center->totalFreed(), freedBefore + 1300);
        EXPECT_EQ(admin.scripts().size(), byAdministrator ? 1 : 0);
        EXPECT_TRUE(existsOnDisk(linked));
        EXPECT_FALSE(existsOnDisk(ownTrashed) || existsOnDisk(otherTrashed) || existsOnDisk(secondName));
        // The remaining name is removed so that the next round starts clean.
        ASSERT_TRUE(QFile::remove(linked));
    }
}

TEST_F(RemovalCenterTest, TheOrdinaryPassRunsOffTheMainThread)
{
    QThread* mainThread = QThread::currentThread();
    // Starts true so that a remover that was never called fails the check.
    std::atomic<bool> onMainThread = true;
    useRemover([&](const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved) {
        onMainThread = QThread::currentThread() == mainThread;
        return OrdinaryPass::removeItem(target, toTrash, reserved);
    });
    const Answer answer = removeAll(planOf({planItem(tree.createFile(QStringLiteral("a.txt")))}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed.size(), 1);
    EXPECT_FALSE(onMainThread);
}

// The sheet's Remove button is off while working; the service holds to that too, so
// a second confirmation never starts a second password prompt.
TEST_F(RemovalCenterTest, ASecondConfirmationWhileWorkingIsRefused)
{
    QSemaphore promptShown;
    QSemaphore promptAnswered;
    // The fake admin's run blocks until released, keeping the first removal working while a second
    // confirm is tried.
    admin.beforeRun([&] {
        promptShown.release();
        promptAnswered.acquire();
    });
    const PlanItem system = planItem(tree.createFile(QStringLiteral("system.txt")), 5, true);
    const PlanItem other = planItem(tree.createFile(QStringLiteral("other.txt")), 5, true);
    QFuture<Answer> answer = center->review(planOf({system}));
    center->confirm(*center->pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return promptShown.available() == 1; }, kPatienceMs));

    center->confirm(planOf({other})); // refused at once; a second run would show after the answer
    EXPECT_EQ(admin.scripts().size(), 1);
    // The refused confirm leaves the pending review in place.
    EXPECT_TRUE(center->pending());
    // Two permits are released so a second run would not block if one had started; still only one
    // script is ever recorded.
    promptAnswered.release(2);
    ASSERT_TRUE(waitFor(answer));

    ASSERT_TRUE(answeredOnce(answer));
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(answer.result()->removed, QSet<QUrl>{system.url});
    EXPECT_EQ(admin.scripts().size(), 1);
    EXPECT_TRUE(existsOnDisk(other.path()));
    EXPECT_FALSE(center->working());
}

// A review asked for while a removal runs waits until it ends: the removal's
// outcome still reaches the module that confirmed it, and the newer review is
// pending afterwards.
TEST_F(RemovalCenterTest, AReviewDuringARemovalWaitsForItsOutcome)
{
    QPromise<void> prelude;
    RemovalPlan plan = planOf({planItem(tree.createFile(QStringLiteral("a.txt")), 3)});
    // Started here and finished below, holding the first removal at its start while the second
    // review arrives.
    plan.prelude = [&prelude] {
        prelude.start();
        return prelude.future();
    };
    QFuture<Answer> first = center->review(plan);
    center->confirm(*center->pending());
    const PlanItem later = planItem(tree.createFile(QStringLiteral("b.txt")), 3);
    QFuture<Answer> second = center->review(planOf({later}));
    // Lets any queued work run; the pending copy still shows the first plan's item.
    QCoreApplication::processEvents();
    EXPECT_FALSE(first.isFinished());
    EXPECT_EQ(center->pending()->items.first().path(), plan.items.first().path());

    // Once the first removal ends its answer arrives, and only then does the waiting review become
    // pending.
    prelude.finish();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(first.result());
    EXPECT_EQ(first.result()->removed.size(), 1);
    ASSERT_TRUE(center->pending());
    EXPECT_EQ(center->pending()->items.first().path(), later.path());
    EXPECT_FALSE(second.isFinished());
    center->cancel();
    EXPECT_TRUE(answeredOnce(second));
}

// The case, ~/.cache linked to / so that ~/.cache/usr is /usr: a linked
// parent never leads the removal into a held folder, whichever rule holds it. The
// protected folder is the application's own, under the temporary tree, so that
// nothing real is ever at stake.
TEST_F(RemovalCenterTest, ALinkedParentNeverLeadsTheRemovalIntoAHeldFolder)
{
    // The held folder lies under the temporary tree; ~/.cache is made a link to it, so paths
    // through .cache reach held files.
    const QString held = tree.createDir(QStringLiteral("held"));
    const QString precious = tree.createFile(QStringLiteral("held/precious.txt"), 3);
    const QString system = tree.createFile(QStringLiteral("held/system.txt"), 3);
    const QString link = home.path(QStringLiteral(".cache"));
    const PlanItem ordinaryItem = planItem(link + QStringLiteral("/precious.txt"));
    const PlanItem systemItem = planItem(link + QStringLiteral("/system.txt"), 1, true);
    for (const bool byProtection : {false, true}) {
        const char* rule = byProtection ? "protected" : "excluded";
        // In the protected round the folder counts as the application's own for as long as the
        // optional holds the object; in the other round it is excluded.
        std::optional<ProtectedAsOwnBundle> protectedFolder;
        if (byProtection)
            protectedFolder.emplace(held);
        else
            testSettings().exclusions.add(held);

        // At review: the linked path is dropped like the folder it reaches.
        ASSERT_TRUE(QFile::link(held, link));
        // Both items resolve into the held folder, so the review ends at once with the empty
        // outcome.
        QFuture<Answer> dropped = center->review(planOf({ordinaryItem, systemItem}));
        ASSERT_TRUE(answeredOnce(dropped)) << rule;
        EXPECT_EQ(dropped.result(), RemovalOutcome{}) << rule;

        // At removal: the folder became a link after the review.
        ASSERT_TRUE(QFile::remove(link));
        home.createFile(QStringLiteral(".cache/precious.txt"));
        home.createFile(QStringLiteral(".cache/system.txt"));
        // With .cache a real folder the review keeps both items; swapping in the link before
        // confirm checks that the removal resolves the paths again.
        QFuture<Answer> answer = center->review(planOf({ordinaryItem, systemItem}));
        ASSERT_TRUE(center->pending()) << rule;
        ASSERT_TRUE(QDir(link).removeRecursively());
        ASSERT_TRUE(QFile::link(held, link));
        center->confirm(*center->pending());
        ASSERT_TRUE(waitFor(answer));
        ASSERT_TRUE(answeredOnce(answer));
        ASSERT_TRUE(answer.result());
        // The ordinary item is skipped, the administrator item is in no list, no script runs, and
        // both held files remain.
        EXPECT_EQ(answer.result()->skipped, QList<QUrl>{ordinaryItem.url}) << rule;
        EXPECT_TRUE(answer.result()->removed.isEmpty()) << rule;
        EXPECT_TRUE(answer.result()->failed.isEmpty()) << rule;
        EXPECT_TRUE(admin.scripts().isEmpty()) << rule;
        EXPECT_TRUE(existsOnDisk(precious)) << rule;
        EXPECT_TRUE(existsOnDisk(system)) << rule;
        ASSERT_TRUE(QFile::remove(link));
        // Cleared each round, so the next round is held only by its own rule.
        testSettings().exclusions.remove(held);
    }
}

TEST_F(RemovalCenterTest, TheRemovalActsOnTheRealFolder)
{
    const QString real = tree.createFile(QStringLiteral("real/a.txt"), 3);
    // The item's path goes through the link; the removal acts on the resolved file and leaves the
    // link in place.
    tree.createSymlink(tree.path(QStringLiteral("real")), QStringLiteral("link"));
    const PlanItem item = planItem(tree.path(QStringLiteral("link/a.txt")), 3);
    const Answer answer = removeAll(planOf({item}, false));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->removed, QSet<QUrl>{item.url});
    EXPECT_FALSE(existsOnDisk(real));
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("link"))));
}

TEST_F(RemovalCenterTest, AnItemWhoseParentCannotBeResolvedFails)
{
    // The parent folder does not exist, so the item fails without reaching the administrator pass.
    const PlanItem item = planItem(tree.path(QStringLiteral("missing/a.txt")));
    const Answer answer = removeAll(planOf({item}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->failed, QList<QUrl>{item.url});
    EXPECT_TRUE(admin.scripts().isEmpty());
}

TEST_F(RemovalCenterTest, TotalFreedStartsAtZeroAndOnlyGrows)
{
    EXPECT_EQ(center->totalFreed(), 0);
    QSignalSpy changes(center.get(), &RemovalCenter::totalFreedChanged);
    // Zero and negative amounts change nothing and emit no signal; a positive amount is added and
    // saved in settings.
    center->addFreed(0);
    center->addFreed(-5);
    EXPECT_EQ(changes.count(), 0);
    center->addFreed(42);
    EXPECT_EQ(center->totalFreed(), 42);
    EXPECT_EQ(testSettings().defaults.value(QStringLiteral("totalFreed")).toLongLong(), 42);
}

// The history is read on a worker when first asked for; nothing is shown, and
// nothing can be cleared, before.
TEST_F(RemovalCenterTest, TheHistoryIsReadWhenAskedForAndCanBeCleared)
{
    removeAll(planOf({planItem(tree.createFile(QStringLiteral("a.txt")))}));
    // The history file holds one entry, and the new center has not read it yet.
    center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, historyFile());
    // Clearing before the history is read does nothing: the file's entry is still there once read.
    center->clearHistory();
    EXPECT_TRUE(center->history().isEmpty());
    center->readHistory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->historyRead(); }, kPatienceMs));
    ASSERT_EQ(center->history().size(), 1);
    QSignalSpy changes(center.get(), &RemovalCenter::historyChanged);
    center->clearHistory();
    EXPECT_TRUE(center->history().isEmpty());
    EXPECT_EQ(changes.count(), 1);
    // Clearing after reading empties the file too, with a single historyChanged.
    EXPECT_TRUE(HistoryFile::load(historyFile()).entries.isEmpty());
}

} // namespace

namespace {

// A browser's history cleaned to the Trash, then the browser started again: it makes
// a new places.sqlite where the old one was. The row says the place is taken (the old
// file is in the Trash, whole); once the new one is moved away, Restore is back and
// puts the old one back byte for byte.
TEST_F(RemovalCenterTest, ABrowserHistoryCleanedAndMadeAgainCanBeRestoredOnceMovedAway)
{
    QByteArray history;
    // 4096 bytes that are not all alike, so the comparison after restore is byte for byte.
    for (int i = 0; i < 4096; ++i)
        history.append(char((i * 131 + 7) % 256));
    const QString places =
        home.createFile(QStringLiteral(".mozilla/firefox/abcd1234.default-release/places.sqlite"), history);
    RemovalPlan plan = planOf({planItem(places, history.size())});
    plan.module = QStringLiteral("Privacy");
    const Answer answer = removeAll(plan);
    ASSERT_TRUE(answer && answer->removed.size() == 1);
    ASSERT_EQ(center->history().size(), 1);
    const HistoryEntry entry = center->history().first();

    const QString madeAgain = home.createFile(QStringLiteral(".mozilla/firefox/abcd1234.default-release/places.sqlite"),
                                              QByteArray("a new, empty history"));
    // A new file sits at the original path, so the row shows Place taken with the path written
    // from ~, while the trashed copy still holds the old bytes.
    const HistoryRow taken = HistoryRow::of(entry);
    EXPECT_EQ(taken.state, HistoryRow::State::PlaceTaken);
    EXPECT_EQ(HistoryRow::stateText(taken.state), QStringLiteral("Place taken"));
    EXPECT_EQ(taken.stateHint, QStringLiteral("Something now stands at "
                                              "~/.mozilla/firefox/abcd1234.default-release/places.sqlite. "
                                              "Move it away to restore."));
    EXPECT_EQ(TestDir::readAll(*entry.trashedPath), history);

    // Renaming the new file away frees the path, so the row offers Restore again.
    ASSERT_TRUE(QFile::rename(madeAgain, madeAgain + QStringLiteral(".new")));
    EXPECT_EQ(HistoryRow::of(entry).state, HistoryRow::State::Restore);
    EXPECT_EQ(center->restore(entry), std::nullopt);
    // The restored file's SHA-256 equals that of the original bytes.
    EXPECT_EQ(QCryptographicHash::hash(TestDir::readAll(places), QCryptographicHash::Sha256),
              QCryptographicHash::hash(history, QCryptographicHash::Sha256));
    EXPECT_EQ(HistoryRow::of(center->history().first()).state, HistoryRow::State::Restored);
}

// A second process that does not hold the single-instance lock removes nothing and
// says why, and reads the history without folding the first one's journal: the
// first, removing meanwhile, loses no entry.
TEST_F(RemovalCenterTest, ASecondProcessRemovesNothingWhileTheFirstRemoves)
{
    QList<PlanItem> items;
    for (int i = 0; i < 20; ++i)
        items.append(planItem(tree.createFile(QStringLiteral("first/%1.txt").arg(i), 4), 4));
    QSemaphore halfway;
    QSemaphore goOn;
    std::atomic<int> done = 0;
    // After the tenth item the remover signals halfway and blocks, so the first center is
    // mid-removal while the second one acts.
    useRemover([&](const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved) {
        const Trash::Result result = OrdinaryPass::removeItem(target, toTrash, reserved);
        if (++done == 10) {
            halfway.release();
            goOn.acquire();
        }
        return result;
    });
    QFuture<Answer> first = center->review(planOf(items));
    center->confirm(*center->pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return halfway.tryAcquire(); }, kPatienceMs));

    RemovalCenter second(pools, testSettings().defaults, testSettings().exclusions, historyFile());
    // The second center fails every confirmed item with this message and removes nothing.
    second.refuseChanges(QStringLiteral("Another Brimstack holds the lock."));
    bool read = false;
    // The second center reads the history while the first is mid-removal.
    second.readHistory([&] { read = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, kPatienceMs));
    const QString theirs = tree.createFile(QStringLiteral("second/a.txt"), 4);
    QFuture<Answer> refused = second.review(planOf({planItem(theirs, 4)}));
    second.confirm(*second.pending());
    ASSERT_TRUE(answeredOnce(refused));
    EXPECT_TRUE(refused.result()->removed.isEmpty());
    EXPECT_EQ(refused.result()->failed, QList<QUrl>{QUrl::fromLocalFile(theirs)});
    EXPECT_EQ(refused.result()->errorMessage, QStringLiteral("Another Brimstack holds the lock."));
    EXPECT_TRUE(existsOnDisk(theirs));
    EXPECT_FALSE(second.pending());

    // Released, the first removal ends: all 20 items are removed, recorded in the file and given
    // info files in the Trash, so the second reading lost none.
    goOn.release();
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(first.result()->removed.size(), 20);
    EXPECT_EQ(HistoryFile::load(historyFile()).entries.size(), 20);
    EXPECT_EQ(QDir(Trash::infoFolder()).entryList(QDir::Files).size(), 20);
}

} // namespace
