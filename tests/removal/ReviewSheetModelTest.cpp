/*
 * Tests ReviewSheetModel, which wraps a RemovalPlan for the review sheet. It holds a tick for each
 * item, a search filter over paths, a focused item for the preview, and the Trash choice. The
 * filter only decides which rows are shown: counts, the copied list, select-all and the edited
 * plan still cover every item, hidden or not. neverTouchAgain takes an item off the sheet and adds
 * its path to the shared exclusions. editedPlan() returns the plan with the ticks and the Trash
 * choice applied and everything else as given.
 */
#include "removal/Exclusions.h"
#include "removal/ReviewSheetModel.h"
#include "RemovalTestKit.h"
#include "util/Text.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Builds a plan with a fixed title and module around the given items; the title opens every
// summaryText().
RemovalPlan planOf(const QList<PlanItem>& items)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("System Junk");
    plan.module = QStringLiteral("Cleanup");
    plan.items = items;
    return plan;
}

// Four items under two folders, two of them below a folder named "Caches".
RemovalPlan samplePlan()
{
    // Rows are 0 Caches/com.app.one, 1 the log, 2 CACHES/Two/blob and 3 setup.dmg; the sizes add
    // up to 346,502,000 bytes, which the summary shows as 346.5 MB.
    return planOf({
        planItem(QStringLiteral("/home/ann/Library/Caches/com.app.one"), 1'500'000),
        planItem(QStringLiteral("/home/ann/Library/Logs/one.log"), 2'000),
        planItem(QStringLiteral("/home/ann/Library/CACHES/Two/blob"), 300'000'000),
        planItem(QStringLiteral("/home/ann/Downloads/setup.dmg"), 45'000'000),
    });
}

// Lists the include flag of every item in plan order, hidden rows included.
QList<bool> ticks(const ReviewSheetModel& model)
{
    QList<bool> result;
    for (const PlanItem& item : model.items())
        result.append(item.include);
    return result;
}

TEST(ReviewSheetModelTest, FilterMatchesAnywhereInThePathIgnoringCase)
{
    ReviewSheetModel model(samplePlan(), testSettings().exclusions);
    // With no search, every row is shown in plan order.
    EXPECT_EQ(model.shownRows(), QList<int>({0, 1, 2, 3}));

    // "caches" matches both Caches and CACHES but neither Logs nor Downloads; "cAcHeS/two" crosses
    // a folder boundary, so the match runs on the whole path text; an empty search shows
    // everything again.
    const struct {
        const char* search;
        QList<int> rows;
    } cases[] = {
        {"caches", {0, 2}},   // a folder name, in any case
        {"cAcHeS/two", {2}},
        {"LIBRARY", {0, 1, 2}},
        {".dmg", {3}},
        {"nowhere", {}},
        {"", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        model.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(model.shownRows(), c.rows) << c.search;
    }
}

TEST(ReviewSheetModelTest, FilterHidesRowsButCountsAndCopyStillCoverTheWholePlan)
{
    ReviewSheetModel model(samplePlan(), testSettings().exclusions);
    model.setSearch(QStringLiteral("nowhere"));
    EXPECT_TRUE(model.shownRows().isEmpty());
    // All four items start ticked, and the filter does not untick the ones it hides.
    EXPECT_EQ(model.includedCount(), 4);
    // Four lines joined without a trailing newline contain three newline characters.
    EXPECT_EQ(model.copyListText().count(u'\n'), 3);
}

// Remove takes ticked items the filter hides: the footer says how many.
TEST(ReviewSheetModelTest, TheNoteCountsTickedItemsTheFilterHides)
{
    ReviewSheetModel model(samplePlan(), testSettings().exclusions);
    // With no search nothing is hidden, so there is no note.
    EXPECT_EQ(model.hiddenTickedNote(), std::nullopt);
    model.setSearch(QStringLiteral("caches"));
    // "caches" hides rows 1 and 3, both of them ticked, so the count is 2.
    EXPECT_EQ(model.hiddenTickedCount(), 2);
    EXPECT_EQ(model.hiddenTickedNote(), QStringLiteral("2 ticked items hidden by the filter will be removed too."));
    model.setIncluded(1, false); // the log, hidden
    EXPECT_EQ(model.hiddenTickedNote(), QStringLiteral("1 ticked items hidden by the filter will be removed too."));
    model.setIncluded(3, false); // the installer, hidden
    // Once both hidden rows are unticked, the note disappears instead of saying 0.
    EXPECT_EQ(model.hiddenTickedNote(), std::nullopt);
    model.setIncluded(3, true);
    model.setSearch({});
    // Clearing the search hides nothing, so the count falls to 0 even though row 3 is ticked
    // again.
    EXPECT_EQ(model.hiddenTickedCount(), 0);
}

TEST(ReviewSheetModelTest, SelectAllActsOnTheWholePlanAndShowsMixed)
{
    RemovalPlan plan = samplePlan();
    plan.items[1].include = false;
    ReviewSheetModel model(plan, testSettings().exclusions);
    // Row 1 starts unticked, so three of the four are ticked: not all selected, but mixed.
    model.setSearch(QStringLiteral("caches")); // rows 1 and 3 are hidden
    EXPECT_FALSE(model.allSelected());
    EXPECT_TRUE(model.selectionMixed());

    model.selectAll(); // not all ticked: everything is ticked, hidden rows too
    EXPECT_EQ(ticks(model), QList<bool>({true, true, true, true}));
    EXPECT_TRUE(model.allSelected());
    EXPECT_FALSE(model.selectionMixed());

    model.selectAll(); // all ticked: everything is unticked
    EXPECT_EQ(ticks(model), QList<bool>({false, false, false, false}));
    EXPECT_FALSE(model.allSelected());
    EXPECT_FALSE(model.selectionMixed());

    // One tick out of four makes the selection mixed again.
    model.setIncluded(2, true);
    EXPECT_TRUE(model.selectionMixed());
}

TEST(ReviewSheetModelTest, SummaryAndButtonTextsFollowTheTicks)
{
    // Row 1 alone is the 2,000-byte log, shown as 2 KB; all four together are 346,502,000 bytes,
    // shown as 346.5 MB; canRemove needs at least one tick.
    const struct {
        QList<bool> ticks;
        const char* summary;
        const char* button;
        bool canRemove;
    } cases[] = {
        {{false, false, false, false},
         "System Junk — 0 of 4 items, Zero KB. Untick anything you want to keep.",
         "Remove 0 items · Zero KB",
         false},
        {{false, true, false, false},
         "System Junk — 1 of 4 items, 2 KB. Untick anything you want to keep.",
         "Remove 1 items · 2 KB",
         true},
        {{true, true, true, true},
         "System Junk — 4 of 4 items, 346.5 MB. Untick anything you want to keep.",
         "Remove 4 items · 346.5 MB",
         true},
    };
    for (const auto& c : cases) {
        ReviewSheetModel model(samplePlan(), testSettings().exclusions);
        // Every row is set explicitly, so each case starts from the same ticks whatever the
        // defaults are.
        for (int row = 0; row < c.ticks.size(); ++row)
            model.setIncluded(row, c.ticks[row]);
        EXPECT_EQ(model.summaryText(), QString::fromUtf8(c.summary));
        EXPECT_EQ(model.removeButtonText(), QString::fromUtf8(c.button));
        EXPECT_EQ(model.canRemove(false), c.canRemove);
        EXPECT_FALSE(model.canRemove(true)); // never while a removal runs
    }
}

TEST(ReviewSheetModelTest, CopyListHasOneLinePerTickedItemWithoutTrailingNewline)
{
    RemovalPlan plan = samplePlan();
    plan.items[1].include = false;
    ReviewSheetModel model(plan, testSettings().exclusions);
    model.setSearch(QStringLiteral("dmg")); // hidden ticked items are copied too
    // Each line is the formatted size, a tab, then the path, in plan order; row 1 is left out
    // because it is unticked.
    EXPECT_EQ(model.copyListText(),
              formatBytes(1'500'000) + QStringLiteral("\t/home/ann/Library/Caches/com.app.one\n")
                  + formatBytes(300'000'000) + QStringLiteral("\t/home/ann/Library/CACHES/Two/blob\n")
                  + formatBytes(45'000'000) + QStringLiteral("\t/home/ann/Downloads/setup.dmg"));

    // The first selectAll ticks the one unticked row, so all are ticked; the second unticks them
    // all, leaving the copied text empty.
    model.selectAll();
    model.selectAll();
    EXPECT_EQ(model.copyListText(), QString());
}

TEST(ReviewSheetModelTest, NeverTouchAgainOnAFolderDropsThatRowAndAddsOneSortedExclusion)
{
    // Unlike the made-up paths of samplePlan, the items here are real files and folders under a
    // temporary home folder.
    TestDir home;
    home.becomeHome();
    // Two exclusions are added out of order, to show that the new one is placed in sorted order
    // rather than appended.
    testSettings().exclusions.add(QStringLiteral("/zzz/last"));
    testSettings().exclusions.add(QStringLiteral("/aaa/first"));
    const QString folder = home.createDir(QStringLiteral("Library/Caches/com.app.one"));
    const QString inside = home.createFile(QStringLiteral("Library/Caches/com.app.one/data.bin"), 10);
    const QString other = home.createFile(QStringLiteral("Downloads/setup.dmg"), 10);
    ReviewSheetModel model(planOf({planItem(folder, 10), planItem(inside, 10), planItem(other, 10)}), testSettings().exclusions);
    // Focusing the folder first lets the test check what the preview shows once that item leaves.
    const QUuid folderId = model.items()[0].id;
    model.setFocused(folderId);
    // The spy is attached after construction and focusing, so it counts only the signals sent by
    // neverTouchAgain.
    QSignalSpy changed(&model, &ReviewSheetModel::itemsChanged);

    model.neverTouchAgain(folderId);

    // The whole change sends a single itemsChanged signal.
    EXPECT_EQ(changed.count(), 1);
    // The file inside the folder stays in the plan even though its folder is now excluded.
    ASSERT_EQ(model.items().size(), 2);
    EXPECT_EQ(model.items()[0].path(), inside); // only that one item leaves the sheet
    EXPECT_EQ(model.items()[1].path(), other);
    // The folder's path lands between /aaa/first and /zzz/last.
    EXPECT_EQ(testSettings().exclusions.list(),
              QStringList({QStringLiteral("/aaa/first"), folder, QStringLiteral("/zzz/last")}));
    // The focused item left the plan: the preview falls back to the first item.
    EXPECT_EQ(model.previewedItem()->path(), inside);

    // Removing the two remaining items leaves an empty plan: zero items, select-all reported as
    // true, nothing to remove and no preview.
    model.neverTouchAgain(model.items()[1].id);
    model.neverTouchAgain(model.items()[0].id);
    EXPECT_EQ(model.summaryText(),
              QStringLiteral("System Junk — 0 of 0 items, Zero KB. Untick anything you want to keep."));
    EXPECT_TRUE(model.allSelected());
    EXPECT_FALSE(model.canRemove(false));
    EXPECT_EQ(model.previewedItem(), std::nullopt);
}

TEST(ReviewSheetModelTest, EditedPlanCarriesTicksAndTrashChoiceAndNothingElseChanges)
{
    // The note, prelude, needsAdmin and permanentOnly are set so the edited plan can be checked to
    // carry them through unchanged.
    RemovalPlan plan = samplePlan();
    plan.note = QStringLiteral("Quit the app first.");
    plan.adminPrelude = {QStringLiteral("launchctl bootout gui/501/com.app")};
    plan.items[2].needsAdmin = true;
    plan.items[3].permanentOnly = true;
    ReviewSheetModel model(plan, testSettings().exclusions);

    model.setIncluded(1, false);
    model.setToTrash(false);
    // Search and focus change only what is shown, so the edited plan must not reflect them.
    model.setSearch(QStringLiteral("caches"));
    model.setFocused(plan.items[2].id);

    const RemovalPlan& edited = model.editedPlan();
    EXPECT_FALSE(edited.toTrash);
    EXPECT_EQ(edited.title, plan.title);
    EXPECT_EQ(edited.module, plan.module);
    EXPECT_EQ(edited.note, plan.note);
    EXPECT_EQ(edited.adminPrelude, plan.adminPrelude);
    // allowPermanent keeps the default it has in samplePlan, which is what lets setToTrash(false)
    // take effect above.
    EXPECT_TRUE(edited.allowPermanent);
    ASSERT_EQ(edited.items.size(), plan.items.size());
    for (int row = 0; row < plan.items.size(); ++row) {
        const PlanItem& before = plan.items[row];
        const PlanItem& after = edited.items[row];
        EXPECT_EQ(after.id, before.id);
        EXPECT_EQ(after.url, before.url);
        EXPECT_EQ(after.size, before.size);
        EXPECT_EQ(after.needsAdmin, before.needsAdmin);
        EXPECT_EQ(after.permanentOnly, before.permanentOnly);
        // Only row 1 was unticked.
        EXPECT_EQ(after.include, row != 1);
    }
}

TEST(ReviewSheetModelTest, TrashChoiceNeedsThePlansPermission)
{
    RemovalPlan plan = samplePlan();
    // With allowPermanent false, the plan may only go to the Trash, so setToTrash(false) leaves
    // toTrash true.
    plan.allowPermanent = false;
    ReviewSheetModel model(plan, testSettings().exclusions);
    model.setToTrash(false);
    EXPECT_TRUE(model.editedPlan().toTrash);
}

TEST(ReviewSheetModelTest, NotesAndPermanentTagsFollowTheTrashChoice)
{
    RemovalPlan plan = samplePlan();
    // With the Trash chosen, only these two permanentOnly items count as permanent.
    plan.items[0].permanentOnly = true;
    plan.items[3].permanentOnly = true;
    ReviewSheetModel model(plan, testSettings().exclusions);

    EXPECT_EQ(model.trashNote(), QStringLiteral("You can restore items from History or the Trash."));
    EXPECT_EQ(model.permanentNote(),
              QStringLiteral("2 item(s) are already in the Trash and will be deleted for good."));
    EXPECT_TRUE(model.isPermanent(model.items()[0]));
    EXPECT_FALSE(model.isPermanent(model.items()[1]));

    model.setIncluded(0, false);
    EXPECT_EQ(model.permanentNote(),
              QStringLiteral("1 item(s) are already in the Trash and will be deleted for good."));
    model.setIncluded(3, false);
    EXPECT_EQ(model.permanentNote(), std::nullopt);

    model.setToTrash(false);
    EXPECT_EQ(model.trashNote(), QStringLiteral("Deleted items cannot be recovered."));
    EXPECT_EQ(model.permanentNote(), std::nullopt);
    EXPECT_EQ(model.permanentCount(), 2); // every ticked item is deleted now
    // Once deletion is chosen, isPermanent ignores the ticks: the unticked rows 0 and 3 are
    // reported as permanent too.
    for (const PlanItem& item : model.items())
        EXPECT_TRUE(model.isPermanent(item));
}

TEST(ReviewSheetModelTest, PreviewShowsTheClickedItemEvenWhenFilteredOut)
{
    const RemovalPlan plan = samplePlan();
    ReviewSheetModel model(plan, testSettings().exclusions);
    EXPECT_EQ(model.previewedItem()->id, plan.items[0].id); // nothing clicked yet
    // focused() stays a null id until something is clicked, while the preview still falls back to
    // the first item.
    EXPECT_TRUE(model.focused().isNull());

    model.setFocused(plan.items[3].id);
    model.setSearch(QStringLiteral("caches"));
    // Row 3 is hidden by "caches" yet stays in the preview because it is the focused item.
    EXPECT_EQ(model.previewedItem()->id, plan.items[3].id);
}

TEST(ReviewSheetModelTest, ToggleActsOnTheRowsItem)
{
    const RemovalPlan plan = samplePlan();
    ReviewSheetModel model(plan, testSettings().exclusions);
    // toggleIncluded is addressed by item id, not by row number.
    model.toggleIncluded(plan.items[2].id);
    EXPECT_EQ(ticks(model), QList<bool>({true, true, false, true}));
    model.toggleIncluded(plan.items[2].id);
    model.toggleIncluded(QUuid::createUuid()); // not in the plan: nothing
    EXPECT_EQ(ticks(model), QList<bool>({true, true, true, true}));
}

} // namespace
