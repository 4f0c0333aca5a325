/*
 * Tests the review sheet against a real RemovalCenter. Each test builds a plan from files made in
 * a temporary tree, asks the center to review it, and opens a ReviewSheet over the review the
 * center holds pending. The fixture keeps the future that review is answered with. Tests can then
 * check whether the removal ran, was dismissed or is still waiting, and compare that with what is
 * left on disk and in the center's history. Tests that leave a review pending finish with
 * center->cancel(), and the rendering test grabs sheets drawn offscreen.
 */
#include "removal/Exclusions.h"
#include "removal/ItemPreview.h"
#include "removal/PreviewModel.h"
#include "removal/RemovalCenter.h"
#include "removal/ReviewRow.h"
#include "removal/ReviewSheet.h"
#include "removal/ReviewSheetModel.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/FilterField.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/FittedImage.h"
#include "ui/lists/LazyRowList.h"
#include "ui/paint/Pill.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/TextButton.h"
#include "ui/paint/TextLabel.h"
#include "util/Text.h"
#include "RemovalTestKit.h"
#include "support/Render.h"
#include "SheetShots.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QSignalSpy>

namespace {

using Answer = RemovalCenter::Answer;

// Each test gets its own home folder, a separate tree that holds the planned files, and a new
// center whose history file lives in that home.
class ReviewSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The home is set up before the center is built, and the center's history file is placed
        // inside it.
        home.becomeHome();
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("history.json")));
    }

    // Each name becomes a 100-byte file in the tree, planned with a size of 1000, so the sheet's
    // byte figures count 1000 per item: two items read formatBytes(2000). Passing false for
    // allowPermanent leaves the sheet without its trash picker.
    RemovalPlan planOf(const QStringList& names, bool allowPermanent = true)
    {
        RemovalPlan plan;
        plan.title = QStringLiteral("Clean junk");
        plan.module = QStringLiteral("Cleanup");
        plan.allowPermanent = allowPermanent;
        for (const QString& name : names)
            plan.items.append(planItem(tree.createFile(name, 100), 1000));
        return plan;
    }

    // Starts a real review of the plan and opens the sheet over what is pending.
    ReviewSheet& open(const RemovalPlan& plan)
    {
        // The future stays unfinished until the review ends; pending() is dereferenced at once, so
        // review() must leave a review pending.
        answer = center->review(plan);
        // Calling open again replaces the sheet, destroying the earlier one, and overwrites the
        // stored answer.
        sheet = std::make_unique<ReviewSheet>(*center->pending(), *center);
        return *sheet;
    }

    // The index counts only rows the filter leaves shown; rowFor gives null for a row that is past
    // the end or not built, as the filter and long-plan tests expect.
    ReviewRow* row(int shownIndex, ReviewSheet* view = nullptr) const
    {
        return static_cast<ReviewRow*>((view ? view : sheet.get())->list()->rowFor(shownIndex));
    }

    TestDir home;
    TestDir tree;
    Pools pools;
    std::unique_ptr<RemovalCenter> center;
    std::unique_ptr<ReviewSheet> sheet;
    // Finishes with an empty result when the review is dismissed, and with an outcome when a
    // removal ran.
    QFuture<Answer> answer;
};

TEST_F(ReviewSheetTest, RemoveHandsTheEditedCopyToTheService)
{
    // The removal holds at its prelude until the test lets it go on.
    QPromise<void> prelude;
    // Three items: b is unticked below, so only a and c should go.
    RemovalPlan plan = planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    // The prelude hands back a started but unfinished future, which keeps the center working until
    // the test finishes it.
    plan.prelude = [&prelude] {
        prelude.start();
        return prelude.future();
    };
    ReviewSheet& view = open(plan);
    view.model()->setIncluded(1, false);
    view.trashPicker()->chips()[1]->click(); // "Delete now"

    view.show();
    QTest::keyClick(&view, Qt::Key_Return); // Remove is the default button
    // Lets the pressed Remove start the removal before its state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(center->working());
    EXPECT_FALSE(view.removeButton()->isEnabled());
    EXPECT_TRUE(view.removeButton()->isBusy());
    // A removal cannot be stopped: Cancel is disabled, and Escape and closing the
    // sheet leave it up, so that nothing looks cancelled that is not.
    EXPECT_FALSE(view.cancelButton()->isEnabled());
    // Escape and close() while working must both be refused: close() returns false and the sheet
    // stays visible.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(center->pending());
    EXPECT_FALSE(answer.isFinished());

    // Releasing the prelude lets the removal finish and answer the review.
    prelude.finish();
    ASSERT_TRUE(waitFor(answer));
    ASSERT_TRUE(answer.result());
    const RemovalOutcome outcome = *answer.result();
    // b was unticked, so only a and c appear among the removed URLs.
    EXPECT_EQ(outcome.removed, QSet<QUrl>({QUrl::fromLocalFile(tree.path(QStringLiteral("a.txt"))),
                                           QUrl::fromLocalFile(tree.path(QStringLiteral("c.txt")))}));
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("b.txt"))));
    // One history entry for each of the two removed items.
    ASSERT_EQ(center->history().size(), 2);
    for (const HistoryEntry& entry : center->history())
        EXPECT_EQ(entry.trashedPath, std::nullopt); // deleted, not trashed
    // Once the removal is over, the busy state clears and Cancel works again.
    EXPECT_FALSE(view.removeButton()->isBusy());
    EXPECT_TRUE(view.cancelButton()->isEnabled());

    // The service closed the review; closing the sheet now cancels nothing newer.
    QFuture<Answer> newer = center->review(planOf({QStringLiteral("d.txt")}));
    view.close();
    EXPECT_TRUE(center->pending());
    EXPECT_FALSE(newer.isFinished());
    // Ends the newer review so nothing stays pending.
    center->cancel();
}

TEST_F(ReviewSheetTest, RemoveIsTheDefaultButtonAndNeedsATick)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_TRUE(view.removeButton()->isDefault());
    // The label is the ticked count and their planned sizes: two items of 1000 make
    // formatBytes(2000).
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("Remove 2 items · ") + formatBytes(2000));
    EXPECT_TRUE(view.removeButton()->isEnabled());

    view.selectAllBox()->click(); // all were ticked: all unticked
    // With nothing ticked the size reads "Zero KB" and the button turns off.
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("Remove 0 items · Zero KB"));
    EXPECT_FALSE(view.removeButton()->isEnabled());
    // Return on a disabled Remove must start nothing.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(center->working());
    center->cancel();
}

// A key pressed without looking must never remove anything: the sheet opens
// with the focus on the list, not on the Remove button, and no row counts as
// clicked until the keyboard moves.
TEST_F(ReviewSheetTest, OpensOnTheListWhereSpaceRemovesNothing)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    view.show();
    // The sheet must be the active window before the initial focus is checked.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(view.list()->hasFocus());
    EXPECT_TRUE(view.model()->focused().isNull());
    EXPECT_FALSE(row(0)->isFocused());

    // The key goes to whatever holds focus, which is the list here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    // The first item was ticked and is now unticked, and nothing else happened.
    EXPECT_FALSE(view.model()->items()[0].include); // Space ticks and unticks
    EXPECT_FALSE(center->working());
    EXPECT_TRUE(center->pending());
    EXPECT_FALSE(answer.isFinished());
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("a.txt"))));
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("b.txt"))));
    center->cancel();
}

// Return applies the filter: it takes the keyboard to the rows and removes
// nothing. The footer says what the filter hides and Remove would take; Return
// on the list is Remove.
TEST_F(ReviewSheetTest, ReturnInTheFilterGoesToTheListAndRemovesNothing)
{
    // Five items. Only one has "cargo" in its path, and its row shows the file name "registry".
    ReviewSheet& view = open(planOf({QStringLiteral("npm/a"), QStringLiteral("cargo/registry"), QStringLiteral("pip/b"),
                                     QStringLiteral("gradle/c"), QStringLiteral("go/d")}));
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.filterField()->setFocus();
    EXPECT_FALSE(view.hiddenNoteLabel()->isVisibleTo(&view));

    // Typing into the field's line edit narrows the rows as the keys arrive.
    QTest::keyClicks(view.filterField()->lineEdit(), QStringLiteral("cargo"));
    QTest::keyClick(view.filterField()->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.list()->hasFocus());
    EXPECT_FALSE(center->working());
    EXPECT_FALSE(answer.isFinished());
    for (const char* name : {"npm/a", "cargo/registry", "pip/b", "gradle/c", "go/d"})
        EXPECT_TRUE(existsOnDisk(tree.path(QString::fromLatin1(name)))) << name;
    // One row is shown; the other four are hidden yet still ticked.
    EXPECT_EQ(view.list()->count(), 1);
    EXPECT_EQ(view.model()->previewedItem()->url.fileName(), QStringLiteral("registry"));
    EXPECT_TRUE(view.hiddenNoteLabel()->isVisibleTo(&view));
    // The note counts the ticked items the filter hides: 5 ticked minus 1 shown gives 4.
    EXPECT_EQ(view.hiddenNoteLabel()->text(), QStringLiteral("4 ticked items hidden by the filter will be removed too."));
    // Remove counts every ticked item, shown or not: 5 × 1000 gives formatBytes(5000).
    EXPECT_EQ(view.removeButton()->text(), QStringLiteral("Remove 5 items · ") + formatBytes(5000));

    // Return on the list is Remove, and it takes all five, hidden ones included.
    QTest::keyClick(view.list(), Qt::Key_Return);
    ASSERT_TRUE(waitFor(answer));
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(answer.result()->removed.size(), 5);
}

// Return presses the button that has the focus, never Remove behind it: on a
// chip it picks that chip, on Cancel it closes the sheet and removes nothing.
TEST_F(ReviewSheetTest, ReturnOnAFocusedButtonPressesThatButton)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    Chip* deleteNow = view.trashPicker()->chips()[1];
    // The chip is focused as if reached by Tab.
    deleteNow->setFocus(Qt::TabFocusReason);
    // Return on the chip picks "Delete now" and only switches the model off the Trash.
    QTest::keyClick(deleteNow, Qt::Key_Return);
    EXPECT_FALSE(view.model()->toTrash());
    EXPECT_FALSE(center->working());
    EXPECT_FALSE(answer.isFinished());

    view.cancelButton()->setFocus(Qt::TabFocusReason);
    // Return on a focused Cancel dismisses the review: an empty answer and both files still on
    // disk.
    QTest::keyClick(view.cancelButton(), Qt::Key_Return);
    ASSERT_TRUE(waitFor(answer));
    EXPECT_EQ(answer.result(), std::nullopt);
    EXPECT_FALSE(center->working());
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("a.txt"))));
    EXPECT_TRUE(existsOnDisk(tree.path(QStringLiteral("b.txt"))));
}

// Tab through the whole sheet: every stop shows its ring in the sheet's tint,
// the list is one stop, Remove comes after Cancel and the filter after Remove.
TEST_F(ReviewSheetTest, TabShowsWhereTheFocusIsAtEveryStop)
{
    // Pixels of this tint near each focus stop are counted as its ring.
    const QColor ringTint(255, 0, 255);
    ReviewSheet& view =
        open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    FocusRing::setTint(&view, ringTint);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    QList<QWidget*> stops;
    // Tabs until the focus comes back to a widget already seen or more than 20 stops are
    // collected. The cap keeps a chain that never repeats from looping forever.
    for (QWidget* focused = QApplication::focusWidget(); focused; focused = QApplication::focusWidget()) {
        if (stops.contains(focused) || stops.size() > 20)
            break;
        stops.append(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        // The filter's text field is ringed by the field around it.
        const QWidget* now = QApplication::focusWidget();
        // The focused widget inside the filter is its line edit, whose parent is the filter field,
        // so the field's area is checked instead.
        const QWidget* ringed = now->parentWidget() == view.filterField() ? view.filterField() : now;
        const QRect area(ringed->mapTo(&view, QPoint()), ringed->size());
        // More than 20 pixels of the tint inside the focused widget's area count as a visible
        // ring; the class name tells which stop failed.
        EXPECT_GT(Render::pixelsNear(view.grab().toImage(), ringTint, area), 20) << now->metaObject()->className();
    }
    // At least six stops are needed for the order checks below.
    ASSERT_GE(stops.size(), 6);
    EXPECT_EQ(stops[0], view.list());
    const qsizetype remove = stops.indexOf(view.removeButton());
    ASSERT_GT(remove, 0);
    EXPECT_EQ(stops[remove - 1], view.cancelButton());
    // Three stops must follow Remove before they are indexed.
    ASSERT_LT(remove + 3, stops.size());
    // The stop after Remove is the filter's inner text field, a child of the filter field.
    EXPECT_EQ(stops[remove + 1]->parentWidget(), view.filterField());
    EXPECT_EQ(stops[remove + 2], view.selectAllBox());
    EXPECT_EQ(stops[remove + 3], view.copyButton());
    center->cancel();
}

TEST_F(ReviewSheetTest, CancelEscapeAndClosingEndTheReviewOnce)
{
    // The three ways of dismissing the sheet, each run against a fresh review.
    const std::function<void(ReviewSheet&)> dismissals[] = {
        [](ReviewSheet& view) { view.cancelButton()->click(); },
        [](ReviewSheet& view) {
            view.show();
            QTest::keyClick(&view, Qt::Key_Escape);
        },
        [](ReviewSheet& view) {
            view.show();
            view.close();
        },
    };
    for (const auto& dismiss : dismissals) {
        ReviewSheet& view = open(planOf({QStringLiteral("a.txt")}));
        // The spy is made after open(), so it counts only what the dismissal emits: exactly one
        // change.
        QSignalSpy pendingChanges(center.get(), &RemovalCenter::pendingChanged);
        dismiss(view);
        ASSERT_TRUE(waitFor(answer));
        EXPECT_EQ(answer.result(), std::nullopt);
        EXPECT_FALSE(center->pending());
        EXPECT_EQ(pendingChanges.count(), 1);

        // A second dismissal must not end a review opened since.
        QFuture<Answer> newer = center->review(planOf({QStringLiteral("b.txt")}));
        // A second dismissal from the old sheet must leave the newer review unanswered.
        view.reject();
        EXPECT_FALSE(newer.isFinished());
        center->cancel();
    }
}

TEST_F(ReviewSheetTest, PickerOnlyWhenDeletionIsAllowedAndRemoveTurnsRed)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt")}, false));
    // A plan that forbids permanent deletion gets no picker at all.
    EXPECT_EQ(view.trashPicker(), nullptr);
    // The first review is ended before a second one is opened.
    center->cancel();

    ReviewSheet& allowing = open(planOf({QStringLiteral("a.txt")}));
    ASSERT_NE(allowing.trashPicker(), nullptr);
    // The Remove fill in Trash mode, compared after switching to deletion.
    const QColor trashFill = allowing.removeButton()->fill();
    EXPECT_EQ(allowing.trashNoteLabel()->text(),
              QStringLiteral("You can restore items from History or the Trash."));
    // In Trash mode the row's permanent pill is hidden.
    EXPECT_FALSE(row(0)->permanentPill()->isVisibleTo(row(0)));

    allowing.trashPicker()->chips()[1]->click();
    EXPECT_FALSE(allowing.model()->toTrash());
    // Setting the model moves the picker, both ways, as clicking the picker moves the model.
    allowing.model()->setToTrash(true);
    EXPECT_EQ(allowing.trashPicker()->selection(), true);
    allowing.model()->setToTrash(false);
    EXPECT_EQ(allowing.trashPicker()->selection(), false);
    EXPECT_EQ(allowing.trashNoteLabel()->text(), QStringLiteral("Deleted items cannot be recovered."));
    // In delete mode the Remove fill differs from its Trash colour, and each row shows its
    // permanent pill.
    EXPECT_NE(allowing.removeButton()->fill(), trashFill);
    EXPECT_TRUE(row(0)->permanentPill()->isVisibleTo(row(0)));
    center->cancel();
}

TEST_F(ReviewSheetTest, RowsShowTagsTicksAndFocus)
{
    RemovalPlan plan = planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    // The second item is marked as needing admin rights and starts unticked.
    plan.items[1].needsAdmin = true;
    plan.items[1].include = false;
    ReviewSheet& view = open(plan);
    // The sheet is given its own size before the rows are read.
    view.resize(ReviewSheet::sheetWidth, ReviewSheet::sheetHeight);

    EXPECT_EQ(row(0)->nameLabel()->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(row(0)->folderLabel()->text(), prettyPath(tree.path()));
    EXPECT_EQ(row(0)->sizeLabel()->text(), formatBytes(1000));
    EXPECT_FALSE(row(0)->passwordPill()->isVisibleTo(row(0)));
    EXPECT_TRUE(row(1)->passwordPill()->isVisibleTo(row(1)));
    EXPECT_EQ(row(1)->passwordPill()->toolTip(),
              QStringLiteral("System-owned: you'll be asked for your password once"));
    // An unticked row is drawn faded, and one tick out of two leaves select-all mixed.
    EXPECT_FALSE(row(0)->isFaded());
    EXPECT_TRUE(row(1)->isFaded());
    EXPECT_TRUE(view.selectAllBox()->isMixed());

    // Nothing clicked: no row highlighted, the preview shows the first item.
    EXPECT_FALSE(row(0)->isFocused());
    EXPECT_EQ(view.preview()->model()->item()->id, plan.items[0].id);

    // A mouse click on the row focuses it and moves the preview to that item.
    QTest::mouseClick(row(1), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(row(1)->isFocused());
    EXPECT_EQ(view.preview()->model()->item()->id, plan.items[1].id);

    // Ticking b leaves every item ticked, so select-all turns fully on.
    row(1)->checkBox()->click();
    EXPECT_TRUE(view.model()->items()[1].include);
    EXPECT_FALSE(row(1)->isFaded());
    EXPECT_FALSE(view.selectAllBox()->isMixed());
    EXPECT_TRUE(view.selectAllBox()->isOn());
    center->cancel();
}

TEST_F(ReviewSheetTest, FilterFieldNarrowsTheRows)
{
    ReviewSheet& view = open(planOf(
        {QStringLiteral("Caches/a.bin"), QStringLiteral("Logs/b.log"), QStringLiteral("caches/c.bin")}));
    view.resize(ReviewSheet::sheetWidth, ReviewSheet::sheetHeight);
    // The match ignores case: "CACHES" keeps Caches/a.bin and caches/c.bin and drops Logs/b.log.
    QTest::keyClicks(view.filterField()->lineEdit(), QStringLiteral("CACHES"));
    EXPECT_EQ(view.list()->count(), 2);
    EXPECT_EQ(row(1)->nameLabel()->text(), QStringLiteral("c.bin"));
    // Only two rows are shown, so index 2 has no row.
    EXPECT_EQ(row(2), nullptr);
    center->cancel();
}

TEST_F(ReviewSheetTest, CopyListPutsTheTickedItemsOnTheClipboard)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // Unticking a leaves only b to copy.
    view.model()->setIncluded(0, false);
    view.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              formatBytes(1000) + u'\t' + tree.path(QStringLiteral("b.txt")));
    center->cancel();
}

TEST_F(ReviewSheetTest, NeverTouchThisAgainFromTheContextMenu)
{
    ReviewSheet& view = open(planOf({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // Kept as a copy, since the item leaves the model once excluded.
    const PlanItem first = view.model()->items()[0];
    // The caller owns the returned menu; the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(view.contextMenu(first.id));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    ASSERT_EQ(titles,
              QStringList({QStringLiteral("Show in Folder"), QStringLiteral("Never touch this again")}));

    // "Never touch this again" drops the item from the model and the list and adds its path to the
    // exclusions.
    menu->actions()[1]->trigger();
    EXPECT_EQ(view.model()->items().size(), 1);
    EXPECT_EQ(view.list()->count(), 1);
    EXPECT_TRUE(testSettings().exclusions.isExcluded(first.path()));
    // The summary recounts after the removal: 1 of 1 items, formatBytes(1000).
    EXPECT_EQ(view.summaryLabel()->text(), QStringLiteral("Clean junk — 1 of 1 items, ") + formatBytes(1000)
                                               + QStringLiteral(". Untick anything you want to keep."));
    center->cancel();
}

TEST_F(ReviewSheetTest, ALongPlanBuildsOnlyTheRowsInView)
{
    RemovalPlan plan;
    // 5000 items at paths that are not on disk, in a plan with no title.
    for (int i = 0; i < 5000; ++i)
        plan.items.append(planItem(QStringLiteral("/data/item-%1").arg(i), 1000));
    // Built straight from the plan, with no review on the center.
    ReviewSheet view(plan, *center);
    view.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(view.list()->count(), 5000);
    // Only rows in view get widgets: fewer than 20 out of 5000.
    EXPECT_LT(view.list()->viewport()->findChildren<ReviewRow*>().size(), 20);
    view.list()->scrollTo(4999);
    ASSERT_NE(row(4999, &view), nullptr);
    EXPECT_EQ(row(4999, &view)->nameLabel()->text(), QStringLiteral("item-4999"));
    // Row 0 has scrolled out of view, so it has no row widget.
    EXPECT_EQ(row(0, &view), nullptr);
}

// Drawn offscreen for a look by eye; written to $BRIMSTACK_SHOTS_DIR when set.
TEST_F(ReviewSheetTest, RendersTheSamplePlan)
{
    RemovalPlan plan = SheetShots::samplePlan(home);
    ReviewSheet all(plan, *center);
    const QImage allImage = SheetShots::render(all, QStringLiteral("review-sheet-all.png"));
    // Unticking the third item must change the picture.
    plan.items[2].include = false;
    ReviewSheet some(plan, *center);
    const QImage someImage = SheetShots::render(some, QStringLiteral("review-sheet.png"));

    ReviewSheet focused(plan, *center);
    // Focuses the second item, the written image, and switches to deletion, so the preview must
    // load a thumbnail.
    focused.model()->setFocused(plan.items[1].id);
    focused.model()->setToTrash(false);
    SheetShots::render(focused, QStringLiteral("review-sheet-focused.png"));
    ASSERT_FALSE(focused.preview()->thumbnail()->image().isNull());
    EXPECT_EQ(allImage.size(), QSize(900, 620));
    // The backdrop colour fills the sheet.
    EXPECT_EQ(allImage.pixelColor(450, 5), QColor(21, 23, 43));
    EXPECT_NE(allImage, someImage);

    // An empty plan: the preview shows its placeholder, select-all counts as on with nothing to
    // untick, and Remove stays off.
    ReviewSheet empty(RemovalPlan{}, *center);
    SheetShots::render(empty, QStringLiteral("review-sheet-empty.png"));
    EXPECT_TRUE(empty.preview()->isShowingPlaceholder());
    EXPECT_TRUE(empty.selectAllBox()->isOn());
    EXPECT_FALSE(empty.removeButton()->isEnabled());
}

} // namespace
