/*
 * Exercises ActionCircle, a round action button built from a title, an optional subtitle, a tint,
 * a disabled flag and a size. The tests use it two ways: through the paint values its static
 * look() returns, and through rendered images. Render::withMargin draws a circle inside a holder
 * with a margin, so the glow ring and shadow that reach past the widget's rectangle can be
 * sampled. Render::onBlack draws a widget on black. Click tests show that only the disc, not the
 * widget's square, takes presses. The hover test sends enter and leave events and waits for the
 * spring animation to grow the circle and then settle back.
 */
#include "ui/controls/ActionCircle.h"

#include "support/QtPrinters.h"
#include "support/Render.h"
#include "support/Wait.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// The tint used by most cases; its green channel, well above red and blue, is what the pixel
// checks below look for.
const QColor green(74, 222, 128);

using ActionCircleTest = KitTest;

TEST_F(ActionCircleTest, LookOfEachState)
{
    // look takes the enabled flag and a hover amount from 0 (resting) to 1 (fully hovered); a
    // disabled circle at full hover keeps ring and shadow at zero.
    const ActionCircle::Look disabled = ActionCircle::look(false, 1);
    EXPECT_DOUBLE_EQ(disabled.glossOpacity, 0.04);
    EXPECT_DOUBLE_EQ(disabled.rimOpacity, 0.15);
    EXPECT_DOUBLE_EQ(disabled.ringOpacity, 0);
    EXPECT_DOUBLE_EQ(disabled.shadowOpacity, 0);
    EXPECT_DOUBLE_EQ(disabled.scale, 1); // no hover growth
    EXPECT_DOUBLE_EQ(disabled.textOpacity, 0.55);

    const ActionCircle::Look resting = ActionCircle::look(true, 0);
    EXPECT_DOUBLE_EQ(resting.glossOpacity, 0.35);
    EXPECT_DOUBLE_EQ(resting.rimOpacity, 0.45);
    EXPECT_DOUBLE_EQ(resting.ringOpacity, 0.25);
    EXPECT_DOUBLE_EQ(resting.shadowOpacity, 0.45);
    EXPECT_DOUBLE_EQ(resting.shadowRadius, 14);
    EXPECT_DOUBLE_EQ(resting.scale, 1);

    const ActionCircle::Look hovered = ActionCircle::look(true, 1);
    EXPECT_DOUBLE_EQ(hovered.shadowOpacity, 0.85);
    EXPECT_DOUBLE_EQ(hovered.shadowRadius, 24);
    // On a 100-point circle, 1.05 moves the rim 2.5 points outward on each side; the hover test
    // samples a pixel inside that gain.
    EXPECT_DOUBLE_EQ(hovered.scale, 1.05);
    EXPECT_DOUBLE_EQ(hovered.textOpacity, 1);
}

TEST_F(ActionCircleTest, DisabledIsAFaintDiscWithoutRingOrShadow)
{
    std::unique_ptr<QWidget> enabledHolder, disabledHolder;
    // The holder filled in by withMargin keeps the drawn circle alive. The 40-point margin keeps
    // the ring and shadow on the image, since both lie outside the widget.
    const QImage enabled =
        Render::withMargin(new ActionCircle(QStringLiteral("Review"), QStringLiteral("1 GB"), green, false, 84), 40,
                           enabledHolder);
    const QImage disabled =
        Render::withMargin(new ActionCircle(QStringLiteral("Review"), QStringLiteral("1 GB"), green, true, 84), 40,
                           disabledHolder);

    // Inside the disc, left of the label: the tint gradient, or white at 8 %.
    const QRect body(40 + 10, 40 + 38, 6, 8);
    const QColor enabledBody = Render::average(enabled, body);
    const QColor disabledBody = Render::average(disabled, body);
    EXPECT_GT(enabledBody.green(), 120);
    EXPECT_GT(enabledBody.green(), enabledBody.blue());
    // 8 % white over black is about 20 in each channel; red equal to green shows that the disabled
    // disc drops the tint entirely.
    EXPECT_NEAR(disabledBody.green(), 255 * 0.08, 4);
    EXPECT_EQ(disabledBody.red(), disabledBody.green());

    // The glow ring sits 6 points outside the rim, past the widget's own rectangle.
    const QRect ring(40 + 42 - 2, 40 - 6 - 1, 4, 2);
    EXPECT_GT(Render::average(enabled, ring).green(), 30);
    EXPECT_EQ(Render::brightness(Render::average(disabled, ring).rgb()), 0);

    // No shadow around a disabled circle.
    EXPECT_EQ(Render::brightness(disabled.pixel(40 + 42, 40 + 84 + 20)), 0);
    // Twelve points below the bottom edge the enabled circle's shadow still lights the pixel.
    EXPECT_GT(Render::brightness(enabled.pixel(40 + 42, 40 + 84 + 12)), 0);
}

TEST_F(ActionCircleTest, DisabledTextIsDimmer)
{
    ActionCircle enabled(QStringLiteral("Scan"), std::nullopt, Qt::black, false, 100);
    ActionCircle disabled(QStringLiteral("Scan"), std::nullopt, Qt::black, true, 100);
    // A black tint adds nothing on black, so the brightest green in this middle band comes from
    // the title text.
    auto brightest = [](const QImage& image) {
        int best = 0;
        for (int x = 20; x < 80; ++x)
            for (int y = 40; y < 60; ++y)
                best = std::max(best, qGreen(image.pixel(x, y)));
        return best;
    };
    const int full = brightest(Render::onBlack(enabled));
    const int dimmed = brightest(Render::onBlack(disabled));
    EXPECT_GT(full, 230);
    // 0.55 is the disabled textOpacity from look(); 0.55 × 255 ≈ 140, and the ±25 window allows
    // for antialiased glyph edges.
    EXPECT_LT(dimmed, 0.55 * 255 + 25);
    EXPECT_GT(dimmed, 0.55 * 255 - 25);
}

TEST_F(ActionCircleTest, PressesInsideTheCircleRunTheActionOnce)
{
    ActionCircle circle(QStringLiteral("Scan"), std::nullopt, green, false, 100);
    circle.show();
    QSignalSpy clicked(&circle, &ActionCircle::clicked);
    // (50, 50) is the centre of the 100-point circle.
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(3, 3)); // corner, outside the circle
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ActionCircleTest, DisabledIgnoresPresses)
{
    ActionCircle circle(QStringLiteral("Review"), std::nullopt, green, true, 84);
    circle.show();
    QSignalSpy clicked(&circle, &ActionCircle::clicked);
    // (42, 42) is the centre of an 84-point circle, squarely on the disc, yet a disabled circle
    // emits nothing.
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(42, 42));
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ActionCircleTest, HoverGrowsTheCircleAndSpringsBack)
{
    auto* circle = new ActionCircle(QStringLiteral("Scan"), std::nullopt, green, false, 100);
    std::unique_ptr<QWidget> holder;
    const QImage resting = Render::withMargin(circle, 40, holder);

    // isHovered changes as soon as the event arrives, while the visible growth follows the
    // animation.
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QApplication::sendEvent(circle, &enter);
    EXPECT_TRUE(circle->isHovered());
    // At 105 % the rim reaches 2.5 points further out: left of the resting rim is now disc.
    // The spring takes 600 ms; a busy machine may take longer to draw its last frame.
    const QPoint pastRestingRim(40 - 1, 40 + 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The pixel one point outside the resting rim must gain more than 40 green, meaning
            // the grown disc now covers it.
            return qGreen(Render::onBlack(*holder).pixel(pastRestingRim))
                   > qGreen(resting.pixel(pastRestingRim)) + 40;
        },
        5000));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(circle, &leave);
    // After leave, the render must match the resting image exactly, so the spring ends at scale 1
    // with nothing left over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Render::onBlack(*holder) == resting; }, kPatienceMs));
}

TEST_F(ActionCircleTest, LongSubtitleStaysOnOneLine)
{
    ActionCircle withSubtitle(QStringLiteral("Clean"), QStringLiteral("a very long subtitle that cannot fit"), green,
                              false, 84);
    ActionCircle titleOnly(QStringLiteral("Clean"), std::nullopt, green, false, 84);
    const QImage a = Render::onBlack(withSubtitle);
    const QImage b = Render::onBlack(titleOnly);
    // The subtitle must draw something; otherwise the equal band below would prove nothing about
    // line breaking.
    EXPECT_NE(a, b);
    // Nothing of the subtitle spills onto a second line below it.
    const QColor below = Render::average(a, QRect(20, 62, 44, 4));
    const QColor belowTitleOnly = Render::average(b, QRect(20, 62, 44, 4));
    EXPECT_NEAR(below.green(), belowTitleOnly.green(), 6);
}

} // namespace
