/*
 * Checks four pieces of the kit through rendered images and signals: FillBar, SymbolTile,
 * PushButton and ToggleRow. FillBar is tested first on its computed fillWidth, then on its pixels
 * over a track. SymbolTile is checked for its rounded, tinted square and full-colour symbol.
 * PushButton is checked for its busy and disabled looks. ToggleRow only reports the value a click
 * asks for through toggled, leaving its own isOn to whoever owns it.
 */
#include "ui/charts/FillBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/ToggleRow.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/Theme.h"

#include "support/Render.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QColor barOrange(251, 146, 60);

using FillBarTest = KitTest;

TEST_F(FillBarTest, FillsItsShareFromTheLeftButNeverLessThanTheStub)
{
    // Each row gives a share for a 200-wide bar and the fill width expected: share × 200, clamped
    // to at most 200 and at least the 4-point minimum fill. For example, 0.01 gives 2, which is
    // raised to the stub of 4.
    const struct {
        qreal share;
        qreal fill;
    } table[] = {
        {0.5, 100}, {1, 200}, {2, 200}, // past the end: a full bar
        {0, 4},     {-1, 4},            // the stub
        {0.01, 4},                      // narrower than the stub
    };
    for (const auto& row : table) {
        // A fresh bar for every row, so no earlier share carries over.
        FillBar bar(barOrange, Qt::transparent, 6);
        bar.setMinimumFill(4);
        bar.resize(200, 6);
        bar.setShare(row.share);
        EXPECT_DOUBLE_EQ(bar.fillWidth(), row.fill) << row.share;
    }
}

TEST_F(FillBarTest, DrawsTheFillOverItsTrack)
{
    FillBar bar(barOrange, Theme::white(0.5), 8);
    bar.resize(100, 8);
    bar.setShare(0.3);
    const QImage image = Render::onBlack(bar);
    const QColor fill = image.pixelColor(15, 4);
    const QColor track = image.pixelColor(70, 4);
    // x = 15 falls inside the 30-point fill (0.3 × 100), while x = 70 is on the bare track.
    EXPECT_GT(fill.red(), 200);
    EXPECT_LT(fill.blue(), 100);
    EXPECT_NEAR(track.blue(), 128, 8); // white at 50 % over black
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // the capsule's rounded end

    FillBar untracked(barOrange, Qt::transparent, 8);
    untracked.resize(100, 8);
    untracked.setShare(0.3);
    // With a transparent track, the unfilled part stays black.
    EXPECT_EQ(Render::onBlack(untracked).pixelColor(70, 4), QColor(Qt::black));
}

using SymbolTileTest = KitTest;

TEST_F(SymbolTileTest, SymbolInItsColourOnTheFill)
{
    SymbolTile tile(QStringLiteral("eye.trianglebadge.exclamationmark"), 44,
                    {11, 22, Theme::withOpacity(barOrange, 0.18), barOrange});
    EXPECT_EQ(tile.size(), QSize(44, 44));
    const QImage image = Render::onBlack(tile);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // rounded corner
    // (22, 3) is the middle of the top edge: inside the rounded square but clear of the symbol.
    const QColor fill = image.pixelColor(22, 3);
    EXPECT_NEAR(fill.red(), 251 * 0.18, 6);
    EXPECT_NEAR(fill.green(), 146 * 0.18, 6);
    int strongest = 0;
    // Only the symbol, drawn in full orange, can pass 200 red within the middle 28 by 28 square.
    for (int x = 8; x < 36; ++x)
        for (int y = 8; y < 36; ++y)
            strongest = std::max(strongest, image.pixelColor(x, y).red());
    EXPECT_GT(strongest, 200); // the symbol, in the full colour
}

using PushButtonTest = KitTest;

TEST_F(PushButtonTest, BusyShowsTheSpinnerInPlaceOfTheTitle)
{
    PushButton button(QStringLiteral("Remove 3 items · 12 MB"), QColor(10, 132, 255));
    button.resize(button.sizeHint());
    // A 16-wide strip across the middle of the button, where the spinner is expected.
    const QRect middle(button.width() / 2 - 8, 0, 16, button.height());
    const QImage idle = Render::onBlack(button);
    button.setBusy(true);
    const QImage busy = Render::onBlack(button);
    EXPECT_TRUE(button.isBusy());
    // The title spans the button; the spinner keeps to a small ring in the middle.
    const QRect leftEnd(16, 4, 20, button.height() - 8);
    // The title's left end loses lit pixels once busy, because the spinner takes the title's
    // place.
    EXPECT_GT(Render::litPixels(idle.copy(leftEnd), 500), Render::litPixels(busy.copy(leftEnd), 500));
    EXPECT_GT(Render::litPixels(busy.copy(middle), 500), 0);
    button.setBusy(false);
    EXPECT_FALSE(button.isBusy());
}

TEST_F(PushButtonTest, DisabledIsFaintWhateverItsFill)
{
    PushButton button(QStringLiteral("Remove"), QColor(255, 69, 58));
    button.resize(button.sizeHint());
    const QPoint inside(4, button.height() / 2);
    EXPECT_GT(Render::onBlack(button).pixelColor(inside).red(), 200);
    button.setEnabled(false);
    const QColor faint = Render::onBlack(button).pixelColor(inside);
    // Red below 40 with red equal to blue means the disabled look ignores the button's red fill.
    EXPECT_LT(faint.red(), 40);
    EXPECT_EQ(faint.red(), faint.blue());
}

using ToggleRowTest = KitTest;

TEST_F(ToggleRowTest, AClickOnBoxOrTitleAsksForTheOtherValue)
{
    ToggleRow row(QStringLiteral("Move to Trash by default"), false);
    row.resize(row.sizeHint());
    QSignalSpy toggled(&row, &ToggleRow::toggled);
    // One click near the right end of the row and one on the check box itself; each emits toggled,
    // two in all.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 4, row.height() / 2));
    QTest::mouseClick(row.checkBox(), Qt::LeftButton, {}, row.checkBox()->rect().center());
    ASSERT_EQ(toggled.count(), 2);
    // toggled carries the value asked for: true, from a row that is off.
    EXPECT_TRUE(toggled[0][0].toBool());
    EXPECT_FALSE(row.isOn()); // the owner shows what holds
    row.setOn(true);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 4, row.height() / 2));
    // Once the owner sets the row on, a click asks for false.
    EXPECT_FALSE(toggled.last()[0].toBool());
}

TEST_F(ToggleRowTest, APressThatLeavesTheRowIsNoClick)
{
    ToggleRow row(QStringLiteral("Open Brimstack when I log in"), false);
    row.resize(row.sizeHint());
    QSignalSpy toggled(&row, &ToggleRow::toggled);
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(row.width() - 4, row.height() / 2));
    // The release lands 20 points past the right edge, so a press that started inside ends outside
    // and emits no toggled.
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(row.width() + 20, row.height() / 2));
    EXPECT_EQ(toggled.count(), 0);
}

} // namespace
