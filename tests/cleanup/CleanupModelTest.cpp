/*
 * Tests drive CleanupModel through scanning, selection, plan building and the answer of a removal
 * step. CleanupModelTest pairs the model with FakeRemoval, whose step keeps each plan it receives
 * and leaves the clean pending until the test calls answer. This lets the test decide when and how
 * a review ends. CleanupRemovalTest instead wires the model to a real RemovalCenter, so files on
 * disk, Trash info files and the administrator pass can be checked. Files are created under the
 * test home before each scan, since a scan only lists what exists when it runs.
 */
#include "cleanup/CleanupFixture.h"

#include "platform/files/DirWalk.h"
#include "platform/files/Trash.h"
#include "platform/processes/AdminRunner.h"
#include "support/RootShell.h"
#include "removal/Exclusions.h"
#include "removal/HeldPlan.h"
#include "removal/OrdinaryPass.h"
#include "removal/RemovalCenter.h"
#include "removal/RemovalTarget.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <cerrno>

namespace {

// Endings the model appends to a category's reason in plan items. The safe one goes on caches and
// Trash items; the review one goes on dev items, whose category also starts unticked.
const QString kSafeSuffix = QStringLiteral(". Safe to remove — it is rebuilt automatically when needed.");
const QString kReviewSuffix = QStringLiteral(". Review this one: it may contain things you want to keep.");

class CleanupModelTest : public HomeTest
{
protected:
    // An ASSERT inside a helper returns only from the helper, so the phase check is what makes a
    // scan that ends elsewhere fail visibly.
    void scanNow()
    {
        ASSERT_TRUE(waitFor(model.scan()));
        ASSERT_EQ(model.phase(), CleanupModel::Phase::results);
    }

    const JunkCategory& categoryWithId(const QString& id)
    {
        // Searches the model's current list, so a category must be looked up again after any
        // rescan or clean that rebuilds the list.
        for (const JunkCategory& category : model.categories()) {
            if (category.id() == id)
                return category;
        }
        // After recording the failure it still hands back the first category, so the caller gets a
        // reference instead of nothing.
        ADD_FAILURE() << "no category " << id.toStdString();
        return model.categories().first();
    }

    QString trashedFile(const QString& name, qint64 bytes)
    {
        // The file is created outside the scanned locations and then moved, so only the Trash
        // category lists it. The returned path is its place in the Trash, not the original one.
        const QString original = home.createFile(QStringLiteral("doc/") + name, bytes);
        const Trash::Result moved = Trash::moveToTrash(original);
        EXPECT_TRUE(moved.ok());
        return moved.path;
    }

    FakeRemoval removal;
    Pools pools;
    // Members initialise in declaration order, so removal and pools exist before the model takes
    // removal.step() and the pools.
    CleanupModel model{pools, testSettings().exclusions, removal.step()};
};

TEST_F(CleanupModelTest, ScansTheCategoriesOneAfterAnotherInTableOrder)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    QStringList steps;
    QObject::connect(&model, &CleanupModel::phaseChanged, [&] {
        const CleanupModel::Phase phase = model.phase();
        const QString name = phase.kind == CleanupModel::Phase::scanning ? phase.title
                           : phase.kind == CleanupModel::Phase::results  ? QStringLiteral("results")
                                                                         : QStringLiteral("other");
        // Pairing each title with the category count shows that a category is appended only once
        // its own scan is done. "Log Files after 1" means the caches result was already listed
        // when logs began.
        steps.append(QStringLiteral("%1 after %2").arg(name).arg(model.categories().size()));
    });

    scanNow();
    // Eight scanning titles come first, then results after eight categories. Categories with
    // nothing found, such as mail here, are still listed.
    EXPECT_EQ(steps, QStringList({QStringLiteral("App Cache Files after 0"), QStringLiteral("Log Files after 1"), QStringLiteral("Xcode Junk after 2"),
                                  QStringLiteral("Mail Attachments after 3"), QStringLiteral("Developer Caches after 4"), QStringLiteral("Old Installers after 5"),
                                  QStringLiteral("iPhone & iPad Backups after 6"), QStringLiteral("Trash after 7"), QStringLiteral("results after 8")}));
    QStringList ids;
    for (const JunkCategory& category : model.categories())
        ids.append(category.id());
    EXPECT_EQ(ids, QStringList({QStringLiteral("caches"), QStringLiteral("logs"), QStringLiteral("xcode"), QStringLiteral("mail"), QStringLiteral("dev"), QStringLiteral("installers"), QStringLiteral("backups"), QStringLiteral("trash")}));
}

TEST_F(CleanupModelTest, TotalsCountEverythingAndSelectedTotalOnlyTheTicks)
{
    // Totals are counted in the space files take on disk, so the expected values are measured with
    // DirWalk::allocatedSize rather than the bytes written.
    const qint64 cache = DirWalk::allocatedSize(home.createFile(QStringLiteral("Library/Caches/app/data"), 40000));
    const qint64 log = DirWalk::allocatedSize(home.createFile(QStringLiteral("Library/Logs/a.log"), 9000));
    const qint64 dev = DirWalk::allocatedSize(home.createFile(QStringLiteral(".npm/_cacache/blob"), 20000));
    scanNow();

    EXPECT_EQ(model.total(), cache + log + dev);
    EXPECT_EQ(model.selectedTotal(), cache + log); // dev caches need review

    QSignalSpy changed(&model, &CleanupModel::categoriesChanged);
    // Ticking the whole dev category adds its one entry, so the selected total catches up with the
    // full total.
    model.toggleCategory(QStringLiteral("dev"));
    EXPECT_EQ(model.selectedTotal(), cache + log + dev);
    // The caches category has a single item here, the app folder. Unticking it drops that size
    // from the selected total, while the full total stays the same.
    model.toggleItem(QStringLiteral("caches"), categoryWithId(QStringLiteral("caches")).items[0].id);
    EXPECT_EQ(model.selectedTotal(), log + dev);
    EXPECT_EQ(model.total(), cache + log + dev);
    model.setExpanded(QStringLiteral("logs"), true);
    EXPECT_TRUE(categoryWithId(QStringLiteral("logs")).expanded);
    // One categoriesChanged per call: the category toggle, the item toggle and the expansion each
    // signal once.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(CleanupModelTest, CategoryToggleSelectsAllUnlessAllAreSelected)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    home.createFile(QStringLiteral("Library/Logs/b.log"), 100);
    scanNow();
    // Logs start fully ticked, so unticking one of the two leaves the category mixed. That is the
    // state the first toggleCategory must turn into all selected.
    model.toggleItem(QStringLiteral("logs"), categoryWithId(QStringLiteral("logs")).items[0].id);
    ASSERT_TRUE(categoryWithId(QStringLiteral("logs")).someSelected());

    model.toggleCategory(QStringLiteral("logs"));
    EXPECT_TRUE(categoryWithId(QStringLiteral("logs")).allSelected());
    // Once everything is selected, the same toggle clears the whole category, leaving no selected
    // bytes.
    model.toggleCategory(QStringLiteral("logs"));
    EXPECT_EQ(categoryWithId(QStringLiteral("logs")).selectedSize(), 0);
}

TEST_F(CleanupModelTest, ThePlanCarriesEachCategorysReasonAndPermanence)
{
    home.createFile(QStringLiteral("Library/Caches/app/data"), 100);
    home.createFile(QStringLiteral(".cache/pip/wheel"), 100);
    // A second dev entry that stays unticked, so it must not reach the plan.
    home.createFile(QStringLiteral(".npm/_cacache/unticked/wheel"), 100);
    const QString trashed = trashedFile(QStringLiteral("old.txt"), 100);
    scanNow();
    const JunkCategory& dev = categoryWithId(QStringLiteral("dev"));
    // Ticks only the pip entry of dev, finding its position among the items by file name.
    model.toggleItem(QStringLiteral("dev"), dev.items[fileNames(dev.items).indexOf(QStringLiteral("pip"))].id);

    // Asking to trash still lets the plan allow permanent removal. Items already in the Trash can
    // only be deleted for good.
    model.clean(true);
    ASSERT_EQ(removal.plans.size(), 1);
    const RemovalPlan& plan = removal.plans.first();
    EXPECT_EQ(plan.title, QStringLiteral("Clean junk"));
    EXPECT_EQ(plan.module, QStringLiteral("Cleanup"));
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
    EXPECT_FALSE(plan.note);
    EXPECT_FALSE(plan.prelude);
    EXPECT_TRUE(plan.adminPrelude.isEmpty());

    // Three items, in category order: the caches folder, the ticked pip entry and the Trash item.
    // The unticked npm entry is left out.
    ASSERT_EQ(plan.items.size(), 3);
    struct Expected { QString name; QString reason; bool permanentOnly; };
    const QList<Expected> expected = {
        {QStringLiteral("app"), QStringLiteral("Temporary data apps rebuild automatically") + kSafeSuffix, false},
        {QStringLiteral("pip"), QStringLiteral("npm, Gradle, CocoaPods and other package caches") + kReviewSuffix, false},
        {QStringLiteral("old.txt"), QStringLiteral("Items already in your Trash") + kSafeSuffix, true},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PlanItem& item = plan.items[i];
        EXPECT_EQ(item.url.fileName(), expected[i].name);
        EXPECT_EQ(item.reason, expected[i].reason);
        EXPECT_EQ(item.permanentOnly, expected[i].permanentOnly);
        EXPECT_FALSE(item.needsAdmin);
        EXPECT_TRUE(item.include);
        EXPECT_GT(item.size, 0);
    }
    // The Trash item is planned at its place in the Trash, the path trashedFile returned.
    EXPECT_EQ(plan.items[2].url, QUrl::fromLocalFile(trashed));

    // A second clean builds a new plan whose toTrash follows the argument.
    model.clean(false);
    EXPECT_FALSE(removal.plans.last().toTrash);
}

TEST_F(CleanupModelTest, CancellingTheReviewReturnsToTheResultsWithEverythingKept)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    home.createFile(QStringLiteral("Library/Logs/b.log"), 100);
    scanNow();
    model.toggleItem(QStringLiteral("logs"), categoryWithId(QStringLiteral("logs")).items[0].id);
    const QList<JunkCategory> before = model.categories();

    // The phase is cleaning while the review is open, before any answer.
    const QFuture<qint64> freed = model.clean(false);
    EXPECT_EQ(model.phase(), CleanupModel::Phase::cleaning);
    // Answering with no outcome stands for a cancelled review. It yields 0 freed bytes and
    // restores the results unchanged.
    removal.answer(std::nullopt);
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(freed.result(), 0);
    EXPECT_EQ(model.phase(), CleanupModel::Phase::results);
    ASSERT_EQ(model.categories().size(), before.size());
    // before[1] is the logs category, second in table order, so its first item's tick is compared
    // across the cancelled clean.
    EXPECT_EQ(categoryWithId(QStringLiteral("logs")).items[0].selected, before[1].items[0].selected);
    EXPECT_EQ(categoryWithId(QStringLiteral("logs")).items.size(), 2);
}

TEST_F(CleanupModelTest, TheOutcomeDropsRemovedItemsAndCountsFailures)
{
    for (const QString& name : {QStringLiteral("a.log"), QStringLiteral("b.log"), QStringLiteral("c.log"), QStringLiteral("d.log")})
        home.createFile(QStringLiteral("Library/Logs/") + name, 100);
    scanNow();
    const QList<JunkItem> items = categoryWithId(QStringLiteral("logs")).items;

    const QFuture<qint64> freed = model.clean(false);
    RemovalOutcome outcome;
    outcome.removed = {items[0].url, items[1].url};
    outcome.freed = 8192;
    // Failed items stay listed, and skipped URLs outside the plan change neither list nor counts.
    outcome.failed = {items[2].url, items[3].url};
    outcome.skipped = {QUrl::fromLocalFile(QStringLiteral("/elsewhere"))};
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(freed));

    EXPECT_EQ(freed.result(), 8192);
    EXPECT_EQ(model.phase(),
              CleanupModel::Phase::doneWith(8192, 2, false, 2, QStringLiteral("2 item(s) could not be removed.")));
    EXPECT_EQ(fileNames(categoryWithId(QStringLiteral("logs")).items),
              QStringList({items[2].url.fileName(), items[3].url.fileName()}));
}

TEST_F(CleanupModelTest, NothingSelectedStillEndsDoneWithZero)
{
    scanNow();
    const QFuture<qint64> freed = model.clean(false);
    ASSERT_EQ(removal.plans.size(), 1);
    // Even with nothing ticked, a plan with no items goes to the removal step. An empty outcome
    // still reaches the done phase with zero freed.
    EXPECT_TRUE(removal.plans[0].items.isEmpty());
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(model.phase(), CleanupModel::Phase::doneWith(0, 0));
}

TEST_F(CleanupModelTest, ASelectionTheRemovalServiceRefusesWholeStaysListedAndSaysWhy)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    scanNow();
    // The exclusion is added after the scan, so the log is listed and ticked but falls under an
    // excluded folder when the clean runs.
    testSettings().exclusions.add(home.path(QStringLiteral("Library/Logs")));

    const QFuture<qint64> freed = model.clean(false);
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(waitFor(freed));
    // Unlike the empty-plan case, the phase returns to results and the held-plan message explains
    // why the item stays.
    EXPECT_EQ(model.phase(), CleanupModel::Phase::results);
    EXPECT_EQ(model.message(), HeldPlan::message());
    EXPECT_EQ(categoryWithId(QStringLiteral("logs")).items.size(), 1);
}

// Items held only at the moment of removal come back skipped: nothing went, and
// the list says so as it does for a selection held before the review.
TEST_F(CleanupModelTest, ASelectionHeldAtRemovalStaysListedAndSaysWhy)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    scanNow();
    const QFuture<qint64> freed = model.clean(false);
    RemovalOutcome outcome;
    // Only a skipped URL comes back, with nothing removed or failed.
    outcome.skipped = {categoryWithId(QStringLiteral("logs")).items[0].url};
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(freed.result(), 0);
    EXPECT_EQ(model.phase(), CleanupModel::Phase::results);
    EXPECT_EQ(model.message(), HeldPlan::message());
}

TEST_F(CleanupModelTest, ANewScanReplacesEverything)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    scanNow();
    model.setExpanded(QStringLiteral("logs"), true);
    model.toggleItem(QStringLiteral("logs"), categoryWithId(QStringLiteral("logs")).items[0].id);
    // Noted after the toggle so it can be compared with the id the next scan gives the same file.
    const QUuid oldId = categoryWithId(QStringLiteral("logs")).items[0].id;

    scanNow();
    // A rescan drops expansion and puts selection back to the category default, undoing the untick
    // just made.
    EXPECT_FALSE(categoryWithId(QStringLiteral("logs")).expanded);
    EXPECT_TRUE(categoryWithId(QStringLiteral("logs")).items[0].selected);
    // Each scan gives items fresh ids, so ids kept from an earlier scan no longer match any item.
    EXPECT_NE(categoryWithId(QStringLiteral("logs")).items[0].id, oldId);
}

// A scan started while the review is open owns the phase: when the review answers,
// its removed items leave the lists, and the phase goes on with the scan.
TEST_F(CleanupModelTest, AReviewAnsweringDuringANewScanLeavesThePhaseToTheScan)
{
    for (const QString& name : {QStringLiteral("a.log"), QStringLiteral("b.log")})
        home.createFile(QStringLiteral("Library/Logs/") + name, 100);
    scanNow();
    const QList<JunkItem> logs = categoryWithId(QStringLiteral("logs")).items;

    // The same scanned logs serve both rounds. The fake deletes nothing, so each round's scan
    // lists a.log again.
    for (const bool confirmed : {true, false}) {
        const QFuture<qint64> freed = model.clean(false);
        QStringList phases;
        const QMetaObject::Connection watch = QObject::connect(&model, &CleanupModel::phaseChanged, [&] {
            const CleanupModel::Phase phase = model.phase();
            phases.append(phase.kind == CleanupModel::Phase::scanning ? phase.title
                                                                      : QStringLiteral("kind %1").arg(int(phase.kind)));
            // The answer comes once Developer Caches starts, after the logs category has been
            // rebuilt by this scan. The removal must therefore apply to the new list.
            if (phase.title != QStringLiteral("Developer Caches"))
                return;
            RemovalOutcome outcome;
            outcome.removed = {logs[0].url};
            outcome.freed = 4096;
            removal.answer(confirmed ? std::optional(outcome) : std::nullopt);
        });
        // The scan started here takes over the phase from the open review's cleaning phase.
        ASSERT_TRUE(waitFor(model.scan()));
        QObject::disconnect(watch);
        ASSERT_TRUE(waitFor(freed));

        // The clean's future still resolves with the outcome's bytes, or 0 when cancelled, though
        // the scan owns the phase.
        EXPECT_EQ(freed.result(), confirmed ? 4096 : 0);
        // Only scanning titles and the final results appear: the review's answer adds no done or
        // results phase of its own.
        EXPECT_EQ(phases, QStringList({QStringLiteral("App Cache Files"), QStringLiteral("Log Files"), QStringLiteral("Xcode Junk"), QStringLiteral("Mail Attachments"),
                                       QStringLiteral("Developer Caches"), QStringLiteral("Old Installers"), QStringLiteral("iPhone & iPad Backups"), QStringLiteral("Trash"),
                                       QStringLiteral("kind %1").arg(int(CleanupModel::Phase::results))}));
        // The fake removed nothing from the disk: only the outcome took the item away.
        EXPECT_EQ(fileNames(categoryWithId(QStringLiteral("logs")).items).contains(logs[0].url.fileName()), !confirmed);
    }
}

// With the real removal service: a folder offered by one category and its entries
// offered by another are removed and counted once.
class CleanupRemovalTest : public HomeTest
{
protected:
    // Confirms the pending review as the sheet would (deleting for good unless told).
    std::optional<RemovalOutcome> cleanAndConfirm(bool toTrash = false)
    {
        const QFuture<qint64> freed = model.clean(toTrash);
        // The clean may finish without the center ever holding a pending review, so the wait ends
        // on either condition.
        EXPECT_TRUE(QTest::qWaitFor([&] { return center.pending().has_value() || freed.isFinished(); }, kPatienceMs));
        if (center.pending()) {
            // The pending plan is copied and confirmed with the chosen destination, as the sheet
            // would send it back.
            RemovalPlan plan = *center.pending();
            plan.toTrash = toTrash;
            center.confirm(plan);
        }
        EXPECT_TRUE(waitFor(freed));
        // The outcome comes from the step's continuation, which has run by the time the clean's
        // future has finished.
        return lastOutcome;
    }

    // Declared before center, which stores its history file inside this directory.
    TestDir data;
    QSet<QString> refused; // real paths the ordinary pass is refused for lack of permission
    Pools pools;
    // Paths in refused fail with EACCES and an empty result path, which sends them on to the
    // administrator pass. Every other target gets the ordinary removal.
    RemovalCenter center {pools, testSettings().defaults, testSettings().exclusions, data.path(QStringLiteral("history.json")), [this](const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved) {
            return refused.contains(target.path()) ? Trash::Result {{}, EACCES}
                                                   : OrdinaryPass::removeItem(target, toTrash, reserved);
        }};
    std::optional<RemovalOutcome> lastOutcome;
    // The step passes each plan through the center's review and keeps the outcome in lastOutcome,
    // so tests see more than the freed bytes.
    CleanupModel model{pools, testSettings().exclusions, [this](const RemovalPlan& plan) {
        return center.review(plan).then([this](const std::optional<RemovalOutcome>& outcome) {
            lastOutcome = outcome;
            return outcome;
        });
    }};
};

TEST_F(CleanupRemovalTest, AFolderAndItsEntriesFromAnotherCategoryAreRemovedOnce)
{
    // The caches category lists the CocoaPods folder as one item, while dev lists its Specs and
    // Pods entries.
    const QString pods = home.createDir(QStringLiteral("Library/Caches/CocoaPods"));
    home.createFile(QStringLiteral("Library/Caches/CocoaPods/Specs/spec.json"), 30000);
    home.createFile(QStringLiteral("Library/Caches/CocoaPods/Pods/lib.a"), 60000);
    const qint64 podsSize = DirWalk::allocatedSize(pods);
    ASSERT_TRUE(waitFor(model.scan()));
    // Ticking dev adds the two entries to the already ticked folder.
    model.toggleCategory(QStringLiteral("dev")); // the entries of CocoaPods, a review category
    // The three items overlap: the folder plus its two entries.
    ASSERT_EQ(model.makePlan(false).items.size(), 3);

    const std::optional<RemovalOutcome> outcome = cleanAndConfirm();
    ASSERT_TRUE(outcome);
    // The entries went with their folder: they count as removed, their bytes once.
    EXPECT_EQ(outcome->removed, QSet<QUrl>({QUrl::fromLocalFile(pods), QUrl::fromLocalFile(pods + QStringLiteral("/Specs")),
                                            QUrl::fromLocalFile(pods + QStringLiteral("/Pods"))}));
    // The freed bytes are the folder's size once, not the folder plus its entries again.
    EXPECT_EQ(outcome->freed, podsSize);
    EXPECT_TRUE(outcome->failed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pods));
    EXPECT_EQ(model.phase(), CleanupModel::Phase::doneWith(podsSize, 0, false, 3));
    EXPECT_EQ(center.totalFreed(), podsSize);
    // Every listed item was removed, so nothing is left to total.
    EXPECT_EQ(model.total(), 0);
}

TEST_F(CleanupRemovalTest, DeletingFromTheTrashAlsoDropsTheInfoFile)
{
    const QString original = home.createFile(QStringLiteral("doc/old.txt"), 100);
    const Trash::Result moved = Trash::moveToTrash(original);
    ASSERT_TRUE(moved.ok());
    // The info file sits beside the trashed item in the Trash, and is checked before the scan
    // lists the item.
    const QString info = Trash::infoPathFor(moved.path);
    ASSERT_TRUE(QFileInfo::exists(info));
    ASSERT_TRUE(waitFor(model.scan()));

    const std::optional<RemovalOutcome> outcome = cleanAndConfirm();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removed.contains(QUrl::fromLocalFile(moved.path)));
    EXPECT_FALSE(QFileInfo::exists(moved.path));
    // Deleting the item from the Trash also deletes its info file.
    EXPECT_FALSE(QFileInfo::exists(info));
}

// The Trash item is deleted and its info file goes; then the administrator pass
// moves a refused item of the same name into the Trash, under the name just freed.
// That item keeps its own info file.
TEST_F(CleanupRemovalTest, AnItemTrashedUnderAFreedNameKeepsItsInfoFile)
{
    const Trash::Result old = Trash::moveToTrash(home.createFile(QStringLiteral("doc/old.txt"), 100));
    ASSERT_TRUE(old.ok());
    // The refused set is matched against real paths, so the canonical form of the cache file is
    // stored.
    const QString cached = QFileInfo(home.createFile(QStringLiteral("Library/Caches/old.txt"), 100)).canonicalFilePath();
    ASSERT_TRUE(waitFor(model.scan()));
    // Two items: the Trash copy of old.txt and the cache file of the same name.
    ASSERT_EQ(model.makePlan(true).items.size(), 2);

    // Refusing the cache file's ordinary pass hands it to the administrator runner, here a root
    // shell. The runner is reset afterwards so later tests use the default.
    refused = {cached};
    AdminRunner::setRunner(runInRootShell);
    const std::optional<RemovalOutcome> outcome = cleanAndConfirm(true);
    AdminRunner::setRunner({});

    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->removed.size(), 2);
    EXPECT_TRUE(outcome->failed.isEmpty());
    // The trashed cache file now sits at the Trash path the deleted item used.
    ASSERT_TRUE(QFileInfo::exists(old.path)) << "the cache file should have taken the freed name";
    QFile info(Trash::infoPathFor(old.path));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The info file names the cache file as the original path, percent-encoded with slashes kept,
    // as the freedesktop Trash format stores Path entries.
    EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(cached, "/")));
}

} // namespace

namespace {

TEST_F(CleanupModelTest, AScanAskedForWhileOneRunsJoinsIt)
{
    home.createFile(QStringLiteral("Library/Logs/a.log"), 100);
    QSignalSpy changed(&model, &CleanupModel::categoriesChanged);
    const QFuture<void> first = model.scan();
    // The second call starts no scan of its own. Both futures end with the one scan, as the single
    // clear plus eight category signals show.
    const QFuture<void> second = model.scan();
    ASSERT_TRUE(waitFor(second));
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(model.phase(), CleanupModel::Phase::results);
    EXPECT_EQ(model.categories().size(), 8);
    EXPECT_EQ(changed.count(), 9); // cleared once, then one per category
}

} // namespace
