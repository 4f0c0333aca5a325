/*
 * Tests the small controls (CheckBox, GlassButton, IconButton, Chip and ChipPicker) through the
 * state they report, rendered images, and synthetic mouse and hover events. enter and leave send
 * hover events straight to a widget, so hover looks can be checked without a real pointer. One
 * test counts thread-pool starts through PoolStarts: a plain capsule fill starts pool work, but
 * painting a GlassButton twice starts none. The picker tests use the three-option list from kinds
 * and read every chip's selected flag in order through selectedFlags.
 */
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"

#include "ui/paint/Shapes.h"

#include "support/PoolStarts.h"
#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

using CheckBoxTest = KitTest;

TEST_F(CheckBoxTest, MixedWinsOverOn)
{
    // Each case gives the on and mixed flags, then the symbol name and alpha expected; mixed picks
    // the minus symbol whatever on is.
    struct Case {
        bool on, mixed;
        const char* symbol;
        int alpha;
    };
    // The off alpha comes from white at 45 %: 255 × 0.45 = 114.75, stored as 115.
    const Case cases[] = {
        {true, true, "minus.square.fill", 255},
        {false, true, "minus.square.fill", 255},
        {true, false, "checkmark.square.fill", 255},
        {false, false, "square", 115}, // white at 45 %
    };
    for (const Case& c : cases) {
        const CheckBox box(c.on, c.mixed);
        EXPECT_EQ(box.symbol(), QString::fromLatin1(c.symbol)) << c.on << c.mixed;
        EXPECT_EQ(box.symbolColor().alpha(), c.alpha) << c.on << c.mixed;
        // The symbol colour is white in every state; only its alpha differs.
        EXPECT_EQ(box.symbolColor().rgb(), QColor(Qt::white).rgb());
    }
}

TEST_F(CheckBoxTest, DrawsThreeDistinctStates)
{
    CheckBox on(true, false), off(false, false), mixed(false, true);
    const QImage onImage = Render::onBlack(on);
    const QImage offImage = Render::onBlack(off);
    const QImage mixedImage = Render::onBlack(mixed);
    EXPECT_NE(onImage, offImage);
    EXPECT_NE(onImage, mixedImage);
    EXPECT_NE(mixedImage, offImage);
    // Off is an outline at 45 %: dimmer and emptier than the filled states.
    EXPECT_GT(Render::litPixels(onImage, 300), Render::litPixels(offImage, 300));
    EXPECT_GT(Render::litPixels(mixedImage, 300), Render::litPixels(offImage, 300));
}

TEST_F(CheckBoxTest, PressRunsTheActionAndKeepsNoState)
{
    CheckBox box(false, false);
    QSignalSpy clicked(&box, &CheckBox::clicked);
    // The box only emits clicked; on and mixed stay false because they change only when its owner
    // sets them.
    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(box.isOn());
    EXPECT_FALSE(box.isMixed());
}

using GlassButtonTest = KitTest;

TEST_F(GlassButtonTest, SymbolIsOptional)
{
    const GlassButton plain(QStringLiteral("Open Settings"));
    const GlassButton withIcon(QStringLiteral("Open Settings"), QStringLiteral("gearshape"));
    // A symbol widens the button but leaves its height unchanged.
    EXPECT_GT(withIcon.sizeHint().width(), plain.sizeHint().width());
    EXPECT_EQ(plain.sizeHint().height(), withIcon.sizeHint().height());
}

TEST_F(GlassButtonTest, HoverBrightensTheCapsule)
{
    GlassButton button(QStringLiteral("Grant Access"));
    button.resize(button.sizeHint());
    const QImage idle = Render::onBlack(button);
    // 0.12 is the resting capsule fill opacity; hover animates it to 0.20, and leaving brings it
    // back.
    EXPECT_DOUBLE_EQ(button.fillOpacity(), 0.12);

    enter(button);
    // The animation is waited on for up to 30 s, until it lands on 0.20.
    QTRY_COMPARE_WITH_TIMEOUT(button.fillOpacity(), 0.20, 30000);
    const QImage hovered = Render::onBlack(button);
    // x = 6 lies inside the capsule's left end, where only the fill shows.
    const QPoint inside(6, button.height() / 2);
    EXPECT_GT(Render::brightness(hovered.pixel(inside)), Render::brightness(idle.pixel(inside)));

    leave(button);
    QTRY_COMPARE_WITH_TIMEOUT(button.fillOpacity(), 0.12, 30000);
}

// Filling a capsule's rounded outline gives Qt's raster engine a span for each
// edge pixel, enough to split the fill over its thread pool and wake every
// thread of it. A button draws its capsule a few lines at a time, once, and its
// later repaints (a row of the process list moved) copy it.
TEST_F(GlassButtonTest, PaintingStartsNoPoolTask)
{
    GlassButton button(QStringLiteral("Quit"));
    button.resize(button.sizeHint());
    // This direct capsule fill must start pool work; otherwise the unchanged count after the
    // button's own renders would prove nothing.
    int before = PoolStarts::count();
    {
        QImage filled(button.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&filled);
        painter.setRenderHint(QPainter::Antialiasing);
        // The same capsule with antialiasing, in white at alpha 31, about 0.12 × 255, matching the
        // button's resting fill.
        painter.fillPath(Shapes::capsule(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5)), QColor(255, 255, 255, 31));
    }
    ASSERT_GT(PoolStarts::count(), before) << "one fill of the capsule is split over the pool";

    before = PoolStarts::count();
    const QImage first = Render::onBlack(button);
    // The second render equals the first, and neither render starts a pool task.
    EXPECT_EQ(Render::onBlack(button), first);
    EXPECT_EQ(PoolStarts::count(), before);
}

TEST_F(GlassButtonTest, ClickRunsTheAction)
{
    GlassButton button(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &GlassButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.count(), 1);
}

using IconButtonTest = KitTest;

TEST_F(IconButtonTest, ShowsItsHelpAndLightsUpUnderThePointer)
{
    IconButton button(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder"));
    // The help text becomes the tooltip, and the button has a fixed 26 by 26 size.
    EXPECT_EQ(button.toolTip(), QStringLiteral("Show in Folder"));
    EXPECT_EQ(button.size(), QSize(26, 26));
    const QImage idle = Render::onBlack(button);
    enter(button);
    const QImage hovered = Render::onBlack(button);
    // The hover circle fills the corner-free edge of the frame.
    EXPECT_EQ(Render::brightness(idle.pixel(13, 2)), 0);
    EXPECT_GT(Render::brightness(hovered.pixel(13, 2)), 0);

    QSignalSpy clicked(&button, &IconButton::clicked);
    // (13, 13) is the centre of the circle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(13, 13));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // outside the circle
    EXPECT_EQ(clicked.count(), 1);
}

using ChipPickerTest = KitTest;

QList<ChipPicker::Option> kinds()
{
    // Pairs of value and label; the picker matches its selection against the values, and each chip
    // shows the label.
    return {{QStringLiteral("all"), QStringLiteral("All")},
            {QStringLiteral("videos"), QStringLiteral("Videos")},
            {QStringLiteral("audio"), QStringLiteral("Audio")}};
}

QList<bool> selectedFlags(const ChipPicker& picker)
{
    QList<bool> flags;
    for (const Chip* chip : picker.chips())
        flags.append(chip->isSelected());
    return flags;
}

TEST_F(ChipPickerTest, OneChipPerOptionInOrder)
{
    // videos is the starting selection, so only the middle chip is selected.
    const ChipPicker picker(kinds(), QStringLiteral("videos"), QColor(251, 146, 60));
    ASSERT_EQ(picker.chips().size(), 3);
    EXPECT_EQ(picker.chips()[0]->label(), QStringLiteral("All"));
    EXPECT_EQ(picker.chips()[2]->label(), QStringLiteral("Audio"));
    EXPECT_EQ(selectedFlags(picker), (QList<bool>{false, true, false}));
}

TEST_F(ChipPickerTest, PressWritesTheChipsValue)
{
    ChipPicker picker(kinds(), QStringLiteral("videos"), QColor(251, 146, 60));
    // Shown at a width of 400, so each chip has a laid-out place to click.
    picker.resize(400, picker.sizeHint().height());
    picker.show();
    QSignalSpy activated(&picker, &ChipPicker::activated);

    Chip* audio = picker.chips()[2];
    QTest::mouseClick(audio, Qt::LeftButton, {}, audio->rect().center());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated[0][0].toString(), QStringLiteral("audio"));
    EXPECT_EQ(picker.selection().toString(), QStringLiteral("audio"));
    EXPECT_EQ(selectedFlags(picker), (QList<bool>{false, false, true}));

    // The selected chip again writes the same value.
    QTest::mouseClick(audio, Qt::LeftButton, {}, audio->rect().center());
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated[1][0].toString(), QStringLiteral("audio"));
}

TEST_F(ChipPickerTest, UnknownSelectionSelectsNoChip)
{
    // A value that no option has selects no chip, rather than falling back to the first.
    const ChipPicker picker(kinds(), QStringLiteral("archives"), QColor(251, 146, 60));
    EXPECT_EQ(selectedFlags(picker), (QList<bool>{false, false, false}));
}

TEST_F(ChipPickerTest, SelectedChipIsFilledWithTheTint)
{
    const QColor tint(251, 146, 60);
    // Two standalone chips with the same tint compare the selected and plain looks.
    Chip selected(QStringLiteral("Videos"), tint), plain(QStringLiteral("Videos"), tint);
    selected.setSelected(true);
    selected.resize(selected.sizeHint());
    plain.resize(plain.sizeHint());
    const QPoint nearEdge(6, selected.height() / 2);
    const QColor fill = QColor(Render::onBlack(selected).pixel(nearEdge));
    // The tint at 90 % over black: 251 × 0.9 ≈ 226 red and 60 × 0.9 = 54 blue, each within 3.
    EXPECT_NEAR(fill.red(), tint.red() * 0.9, 3);
    EXPECT_NEAR(fill.blue(), tint.blue() * 0.9, 3);
    // At the same point, the plain chip stays nearly black: brightness under 60, the sum of three
    // channels of 20.
    EXPECT_LT(Render::brightness(Render::onBlack(plain).pixel(nearEdge)), 3 * 20);
}

} // namespace
