/*
 * Renders windows of kit controls and counts the pixels near a tint no control uses, to tell
 * whether a focus ring is drawn. A parameterized suite runs each entry of the pieces table through
 * two checks: no ring until Tab moves the focus onto it, and a focus policy, of the piece or of
 * its focus proxy, that accepts Tab. Further tests check that a mouse click leaves the focus where
 * it was, that the focus a window gives on opening draws no ring, that a focus group is one Tab
 * stop walked with the arrows, and that a lazy row list is one Tab stop whose current row moves
 * with keys.
 */
#include "ui/controls/ActionCircle.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/FilterMenu.h"
#include "ui/controls/FocusGroup.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/TextButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/lists/RowBackground.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Theme.h"

#include "support/FocusWindow.h"
#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// No kit colour comes near it, so every pixel of it belongs to a ring.
const QColor ringTint(255, 0, 255);
// Tint handed to chips, the action circle and row backgrounds as their own colour; it differs from
// ringTint, so their fills are not meant to count as ring pixels.
const QColor ringOrange(251, 146, 60);

// Pairs a display name with a factory, so each parameterized case is printed by name through
// PrintTo.
struct Piece {
    const char* name;
    std::function<QWidget*()> make;
};

// gtest finds this overload by argument-dependent lookup, because Piece is in the same namespace,
// and labels each case with it, for example "PushButton".
void PrintTo(const Piece& piece, std::ostream* os)
{
    *os << piece.name;
}

// Each factory returns a new widget with no parent; the tests own it either through window.add or
// through a unique_ptr.
const Piece pieces[] = {
    {"PushButton", [] { return new PushButton(QStringLiteral("Remove")); }},
    {"CheckBox", [] { return new CheckBox(true); }},
    {"Chip", [] { return new Chip(QStringLiteral("Videos"), ringOrange); }},
    {"GlassButton", [] { return new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise")); }},
    {"IconButton", [] { return new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show")); }},
    {"TextButton",
     [] { return new TextButton(QStringLiteral("Copy list"), Symbols::textFont(11), Theme::softText()); }},
    {"FilterMenu",
     [] {
         auto* menu = new FilterMenu(QStringLiteral("calendar"), {{QStringLiteral("Any time"), 0}});
         menu->setLabel(QStringLiteral("Any age"));
         return menu;
     }},
    {"ActionCircle", [] { return new ActionCircle(QStringLiteral("Scan"), std::nullopt, ringOrange, false, 84); }},
    {"RowBackground",
     [] {
         auto* row = new RowBackground(ringOrange);
         // The row gets a fixed 300 by 40 size inside the factory, so it has a known area for the
         // ring check.
         row->setFixedSize(300, 40);
         return row;
     }},
    {"FilterField", [] { return new FilterField(QStringLiteral("Filter"), 140); }},
};

// Fixture that combines KitTest with the Piece parameter that GetParam() returns.
class FocusRingPieceTest : public KitTest, public ::testing::WithParamInterface<Piece>
{
};

TEST_P(FocusRingPieceTest, RingsInTheScreensTintOnlyWhileFocused)
{
    // The before button is added first, so one Tab from it lands on the piece under test.
    FocusWindow window(ringTint);
    auto* before = window.add(new GlassButton(QStringLiteral("Before")));
    QWidget* piece = window.add(GetParam().make());
    window.open();
    // The action circle's ring lies just outside it.
    const QRect area = piece->geometry().adjusted(-8, -8, 8, 8);

    // With the focus elsewhere, not one tinted pixel may appear in the widened area; after the
    // Tab, more than 40 must appear.
    EXPECT_EQ(Render::pixelsNear(window.render(), ringTint, area), 0);
    QTest::keyClick(before, Qt::Key_Tab);
    // ASSERT stops the test if Tab skipped the piece, because the pixel count below would then say
    // nothing about that piece's ring.
    ASSERT_TRUE(piece->hasFocus());
    EXPECT_GT(Render::pixelsNear(window.render(), ringTint, area), 40);
}

TEST_P(FocusRingPieceTest, TakesTheFocusByKeyboard)
{
    std::unique_ptr<QWidget> piece(GetParam().make());
    // A widget that forwards its focus to a child is checked through that child, since the child
    // is what Tab reaches.
    const QWidget* taker = piece->focusProxy() ? piece->focusProxy() : piece.get();
    // Qt::TabFocus is one bit of the policy, so StrongFocus and WheelFocus also pass this test.
    EXPECT_TRUE(taker->focusPolicy() & Qt::TabFocus);
}

// Expands both TEST_P cases once for each entry of pieces, under the prefix Kit.
INSTANTIATE_TEST_SUITE_P(Kit, FocusRingPieceTest, ::testing::ValuesIn(pieces));

using FocusRingTest = KitTest;

// A click on a button must not move the focus onto it: a key pressed later
// would act on a button the user never chose with the keyboard.
TEST_F(FocusRingTest, AClickLeavesTheFocusWhereItWas)
{
    FocusWindow window(ringTint);
    auto* field = window.add(new FilterField(QStringLiteral("Filter"), 140));
    auto* button = window.add(new GlassButton(QStringLiteral("Rescan")));
    window.open();
    // The focus is placed on the field first, so the test knows where it should still be after the
    // click.
    field->setFocus();
    QSignalSpy clicked(button, &GlassButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The spy shows the click reached the button, so a focus left on the field is not the result
    // of a missed click.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(field->hasFocus());
}

// The focus a window hands its first piece when it opens shows no ring, as
// on the platform; once the keyboard moves it, every stop shows one.
TEST_F(FocusRingTest, RingsFollowTheKeyboardNotTheOpeningWindow)
{
    FocusWindow window(ringTint);
    auto* first = window.add(new GlassButton(QStringLiteral("First")));
    auto* second = window.add(new GlassButton(QStringLiteral("Second")));
    window.open();
    ASSERT_TRUE(first->hasFocus());
    // With no region given, the whole window is searched: the opening focus must not draw a ring
    // anywhere.
    EXPECT_EQ(Render::pixelsNear(window.render(), ringTint), 0);

    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_GT(Render::pixelsNear(window.render(), ringTint, second->geometry()), 40);
}

// A group of pieces is one Tab stop; the arrows move inside it, and Tab comes
// back to the member the keyboard left.
TEST_F(FocusRingTest, AGroupIsOneTabStopWalkedWithTheArrows)
{
    FocusWindow window(ringTint);
    auto* before = window.add(new GlassButton(QStringLiteral("Before")));
    // The group has a null parent and lives on the stack for the whole test; members join it in
    // the order they were added to the window.
    FocusGroup group(Qt::Vertical, nullptr);
    QList<GlassButton*> members;
    for (const char* title : {"One", "Two", "Three"}) {
        members.append(window.add(new GlassButton(QString::fromLatin1(title))));
        group.add(members.last());
    }
    auto* after = window.add(new GlassButton(QStringLiteral("After")));
    window.open();

    // The focus is given with a Tab reason, as the keyboard would give it, before the first real
    // Tab.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(members[0]->hasFocus());
    QTest::keyClick(members[0], Qt::Key_Down);
    QTest::keyClick(members[1], Qt::Key_Down);
    EXPECT_TRUE(members[2]->hasFocus());
    QTest::keyClick(members[2], Qt::Key_Down); // stays on the last one
    EXPECT_TRUE(members[2]->hasFocus());
    QTest::keyClick(members[2], Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Backtab from after goes back to members[2], the member the keyboard last left, not to
    // members[0].
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_TRUE(members[2]->hasFocus());
    QTest::keyClick(members[2], Qt::Key_Up);
    EXPECT_TRUE(members[1]->hasFocus());
}

// Fixture: a Before button, then a 50-row lazy list placed below it at y 40, whose rows are
// RowBackgrounds that each hold a CheckBox child.
class RowListTest : public KitTest
{
protected:
    static constexpr int rows = 50;

    RowListTest()
        : window(ringTint)
    {
        before = window.add(new GlassButton(QStringLiteral("Before")));
        list = window.add(new LazyRowList(
            QStringLiteral("Rows"), 20, 2,
            [] {
                auto* row = new RowBackground(ringOrange);
                new CheckBox(false, false, row);
                return row;
            },
            [](QWidget*, int) {}));
        list->resize(200, 110);
        list->move(0, 40);
        list->setCount(rows);
        window.open();
    }

    FocusWindow window;
    QWidget* before;
    LazyRowList* list;
};

TEST_F(RowListTest, IsOneTabStopAndRingsTheCurrentRow)
{
    // Every widget the list has made in its viewport, rows and check boxes alike, must refuse
    // focus; otherwise Tab would step through them.
    for (QWidget* child : list->viewport()->findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus);

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex(), 0);
    // The ring is looked for anywhere in the window, because the test does not pin down where the
    // current row is drawn.
    EXPECT_GT(Render::pixelsNear(window.render(), ringTint), 40);

    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus()); // past the list in one step, not row by row
    // Once the focus has left the list, no tinted pixel may remain within the list's geometry.
    EXPECT_EQ(Render::pixelsNear(window.render(), ringTint, list->geometry()), 0);
}

TEST_F(RowListTest, KeysMoveTheCurrentRowAndSpaceActivatesIt)
{
    QSignalSpy activated(list, &LazyRowList::activated);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 2);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    // Up on row 0 has nowhere to go, so the index stays at 0.
    QTest::keyClick(list, Qt::Key_Up); // stays on the first row
    EXPECT_EQ(list->currentIndex(), 0);

    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex(), rows - 1);
    EXPECT_NE(list->rowFor(rows - 1), nullptr); // scrolled into view
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(activated.count(), 1);
    // The first argument of the activated signal is the row index, here 49.
    EXPECT_EQ(activated.at(0).at(0).toInt(), rows - 1);

    list->setCount(10); // the current row is kept within the list
    // Shrinking the list from 50 to 10 rows pulls index 49 down to the new last row, 9.
    EXPECT_EQ(list->currentIndex(), 9);
}

} // namespace
