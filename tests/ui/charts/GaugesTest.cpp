#include "ui/charts/AccessibleGauge.h"
#include "ui/charts/RingGauge.h"
#include "ui/charts/RingStat.h"
#include "ui/charts/Sparkline.h"
#include "ui/charts/SparklineImage.h"

#include "support/Render.h"
#include "support/Wait.h"
#include "ui/paint/TextLabel.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const QColor tint(251, 191, 36);

// Drawn in the tint (its low blue tells it from the white track), well opaque.
bool isTinted(const QColor& c)
{
    return c.alpha() > 120 && c.blue() < 110 && c.red() > 200;
}

bool isTrackOnly(const QColor& c)
{
    return c.alpha() > 15 && c.alpha() < 40 && c.blue() > 230;
}

// A 100-point ring with 10-point strokes, drawn inside a 10-point margin.
class RingGaugeTest : public testing::Test
{
protected:
    static constexpr int margin = 10;
    static constexpr double radius = 50;

    QImage ringAt(double value)
    {
        RingGauge gauge(value, tint, 10);
        gauge.resize(100, 100);
        return Render::onTransparent(gauge, margin);
    }

    // The colour on the ring at `degrees` clockwise from twelve o'clock.
    static QColor onRing(const QImage& image, double degrees)
    {
        const double angle = degrees * std::numbers::pi / 180;
        const double centre = margin + radius;
        return image.pixelColor(int(std::lround(centre + radius * std::sin(angle))),
                                int(std::lround(centre - radius * std::cos(angle))));
    }
};

TEST_F(RingGaugeTest, ZeroOrLessDrawsADotAtTwelve)
{
    for (const double value : {0.0, -1.0}) {
        const QImage image = ringAt(value);
        EXPECT_TRUE(isTinted(onRing(image, 0))) << value;
        for (const double degrees : {30, 90, 180, 270, 330})
            EXPECT_TRUE(isTrackOnly(onRing(image, degrees))) << value << " at " << degrees;
    }
}

TEST_F(RingGaugeTest, QuarterEndsAtThreeOClock)
{
    const QImage image = ringAt(0.25);
    for (const double degrees : {0, 45, 85})
        EXPECT_TRUE(isTinted(onRing(image, degrees))) << degrees;
    for (const double degrees : {120, 180, 270})
        EXPECT_TRUE(isTrackOnly(onRing(image, degrees))) << degrees;
}

TEST_F(RingGaugeTest, MoreThanOneIsAFullCircle)
{
    const QImage image = ringAt(1.5);
    for (double degrees = 0; degrees < 360; degrees += 30)
        EXPECT_TRUE(isTinted(onRing(image, degrees))) << degrees;
}

TEST_F(RingGaugeTest, ColourDeepensClockwise)
{
    const QImage image = ringAt(1);
    EXPECT_NEAR(onRing(image, 20).alpha(), 0.6 * 255 + 0.4 * 0.1 * 255, 12);
    EXPECT_LT(onRing(image, 20).alpha(), onRing(image, 180).alpha());
    EXPECT_LT(onRing(image, 180).alpha(), onRing(image, 340).alpha());
    EXPECT_GT(onRing(image, 340).alpha(), 240);
}

TEST_F(RingGaugeTest, StrokesReachHalfTheirWidthPastTheFrame)
{
    const QImage image = ringAt(1);
    EXPECT_TRUE(isTinted(image.pixelColor(60, margin - 3))); // above the frame at twelve
    EXPECT_EQ(image.pixelColor(60, margin - 7).alpha(), 0);
}

TEST_F(RingGaugeTest, VisibleGaugeEasesToTheNewValue)
{
    RingGauge gauge(0, tint, 10);
    gauge.resize(100, 100);
    gauge.show();
    gauge.setValue(0.75);
    EXPECT_DOUBLE_EQ(gauge.arcEnd(), 0.001); // moves on the next frames, not at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return gauge.arcEnd() == 0.75; }, kPatienceMs));
    EXPECT_EQ(gauge.value(), 0.75);
}

// A monitor sets every gauge again at each sample, mostly to what it shows already.
TEST_F(RingGaugeTest, OnlyAChangeThatShowsAnimates)
{
    RingGauge gauge(0.5, tint, 10);
    gauge.resize(100, 100);
    gauge.show();
    gauge.setValue(0.5);
    EXPECT_FALSE(gauge.isAnimating());
    gauge.setValue(0.5005); // a sixth of a pixel along a 100-point ring
    EXPECT_FALSE(gauge.isAnimating());
    EXPECT_EQ(gauge.value(), 0.5005);
    gauge.setValue(0.6);
    EXPECT_TRUE(gauge.isAnimating());
    gauge.setValue(0.6); // the same aim again: the running animation goes on
    EXPECT_TRUE(gauge.isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return gauge.arcEnd() == 0.6; }, kPatienceMs));
}

// A monitor's small moves cost one repaint or a few frames, not a frame every
// 16 ms; each ends on the same picture.
TEST_F(RingGaugeTest, SmallMovesAreDrawnAtOnceLongerOnesAFrameEveryTwoPixels)
{
    RingGauge gauge(0.5, tint, 10);
    gauge.resize(100, 100);
    gauge.show();
    const struct {
        double to;
        int frames;
    } cases[] = {
        {0.508, 0},  // 2.5 pixels along a 100-point ring: drawn at once
        {0.49, 3},   // back 5.65 pixels from 0.508
        {1.0, RingGauge::maxFrames},
    };
    for (const auto& move : cases) {
        gauge.setValue(move.to);
        EXPECT_EQ(gauge.animationFrames(), move.frames) << move.to;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gauge.isAnimating(); }, kPatienceMs)) << move.to;
        EXPECT_EQ(gauge.arcEnd(), move.to);
    }
    gauge.setValue(0.2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gauge.isAnimating(); }, kPatienceMs));
    RingGauge still(0.2, tint, 10);
    still.resize(100, 100);
    EXPECT_EQ(Render::onTransparent(gauge, margin), Render::onTransparent(still, margin));
}

QImage sparkline(const QList<double>& values)
{
    Sparkline line(values, tint);
    line.resize(100, 40);
    return Render::onTransparent(line);
}

TEST(SparklineTest, OneValueFillsTheTriangleToTheBottomCorners)
{
    const QImage image = sparkline({0.5});
    // Line point (0, 20); the area runs to (100, 40) and back to (0, 40).
    EXPECT_GT(image.pixelColor(5, 36).alpha(), 0);
    EXPECT_GT(image.pixelColor(50, 35).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 25).alpha(), 0);
    EXPECT_EQ(image.pixelColor(95, 30).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 10).alpha(), 0);
}

TEST(SparklineTest, ValuesAboveOneRunAlongTheTopEdge)
{
    const QImage image = sparkline({2, 2, 0.5});
    EXPECT_TRUE(isTinted(image.pixelColor(25, 0)));
    // Under the line, the fill fades from 35 % at the top towards clear at the bottom.
    const int halfway = image.pixelColor(25, 20).alpha();
    EXPECT_NEAR(halfway, 0.35 * 0.5 * 255, 8);
    EXPECT_LT(image.pixelColor(25, 38).alpha(), halfway);
}

// The chart through `values` across `size` points, as QPainter strokes and fills
// it, and as computed pixel by pixel.
std::pair<QImage, QImage> bothCharts(const QList<double>& values, QSize size, qreal ratio, const QColor& color)
{
    QList<QPointF> points;
    const qreal step = values.size() > 1 ? size.width() / qreal(values.size() - 1) : size.width();
    for (qsizetype i = 0; i < values.size(); ++i)
        points.append(QPointF(i * step, size.height() - qMin(values[i], 1.0) * size.height()));
    QImage painted(size * ratio, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(ratio);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    Sparkline::paintLine(painter, points, 0, size.width(), size.height(), color);
    painter.end();
    return {painted, SparklineImage::draw(points, size.width(), size.height(), color, size * ratio, ratio)};
}

TEST(SparklineTest, ComputedPictureMatchesWhatQPainterDraws)
{
    const struct {
        QList<double> values;
        QSize size;
        qreal ratio;
        QColor color = tint;
    } cases[] = {
        {{0.5}, {100, 40}, 1},
        {{0.1, 0.9, 0.2, 0.8, 0.05, 0.95, 0.3}, {300, 60}, 1},
        {{0.2, 0.25, 0.3, 0.28, 0.6, 0.61, 0.2, 0.0, 0.0, 1.0}, {400, 60}, 2},
        {{2, 2, 0.5, -0.2}, {120, 40}, 1.5},
        {{0.1, 0.7, 0.4}, {200, 40}, 1, QColor(251, 191, 36, 128)},
    };
    for (const auto& c : cases) {
        const auto [painted, computed] = bothCharts(c.values, c.size, c.ratio, c.color);
        ASSERT_EQ(painted.size(), computed.size());
        int worst = 0;
        int far = 0; // off by more than an eighth
        qint64 total = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb a = painted.pixel(x, y), b = computed.pixel(x, y);
                const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                far += d > 32;
                total += d;
            }
        // Edges are smoothed a little differently; only the tips of sharp turns
        // differ by more than an eighth.
        EXPECT_LT(double(total) / (painted.width() * painted.height()), 1.0) << c.size.width();
        EXPECT_LE(far, c.values.size()) << c.size.width();
        EXPECT_LT(worst, 100) << c.size.width();
    }
}

// Points that share an x make an upright stretch of line, drawn along its length.
TEST(SparklineTest, AnUprightStretchIsDrawnAlongItsLength)
{
    const QImage image = SparklineImage::draw({{0, 5}, {20, 5}, {20, 35}, {40, 35}}, 40, 40, tint, {40, 40}, 1);
    for (const int y : {10, 20, 30})
        EXPECT_TRUE(isTinted(image.pixelColor(19, y))) << y;
}

// The picture is kept between repaints, and drawn again for new values or size.
TEST(SparklineTest, NewValuesOrSizeAreDrawn)
{
    Sparkline line({0.0, 0.0}, tint);
    line.resize(100, 40);
    EXPECT_EQ(Render::onTransparent(line).pixelColor(50, 10).alpha(), 0);
    line.setValues({1.0, 1.0});
    EXPECT_GT(Render::onTransparent(line).pixelColor(50, 10).alpha(), 0);
    line.resize(200, 40);
    EXPECT_TRUE(isTinted(Render::onTransparent(line).pixelColor(150, 0)));
}

TEST(SparklineTest, NoValuesDrawNothing)
{
    const QImage image = sparkline({});
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
}

} // namespace

namespace {

int readNumber(QWidget* gauge)
{
    return QAccessible::queryAccessibleInterface(gauge)->valueInterface()->currentValue().toInt();
}

QString readValue(QWidget* gauge)
{
    return QAccessible::queryAccessibleInterface(gauge)->text(QAccessible::Value);
}

} // namespace

// A ring beside its percentage reads the number the percentage shows: cut toward
// zero as the screens write a load or a disk's use, never rounded up past it.
TEST(GaugeReadingTest, ARingReadsTheNumberItsPercentageShows)
{
    const RingStat::Style style{70, 9, 13, 16, 3, QFont(), QFont(), QFont()};
    for (const double value : {0.0, 0.004, 0.25, 0.637, 0.879, 0.999, 1.0, 1.5, -0.2}) {
        RingStat stat(QStringLiteral("CPU"), tint, style);
        stat.setFigures(value, QStringLiteral("load"));
        const QString shown = stat.centerLabel()->text();
        EXPECT_EQ(readValue(stat.gauge()), shown) << value;
        EXPECT_EQ(QString::number(readNumber(stat.gauge())) + u'%', shown) << value;
    }
}

// Beside the space left free, the share of a disk reads as used.
TEST(GaugeReadingTest, AShareUsedBesideTheSpaceFreeReadsAsUsed)
{
    const RingStat::Style style{70, 9, 14, 16, 3, QFont(), QFont(), QFont()};
    RingStat stat(QStringLiteral("Storage"), tint, style);
    stat.readShareAsUsed();
    stat.setFigures(0.879, QStringLiteral("62.4 GB free"), QStringLiteral("of 500 GB"));
    EXPECT_EQ(stat.centerLabel()->text(), QStringLiteral("87%"));
    EXPECT_EQ(readNumber(stat.gauge()), 87);
    EXPECT_EQ(readValue(stat.gauge()), QStringLiteral("87% used"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(stat.gauge())->text(QAccessible::Description),
              QStringLiteral("87% used"))
        << "what a reader over AT-SPI gets besides the number";
}

// A ring whose screen rounds its figure (a battery's health) reads it rounded.
TEST(GaugeReadingTest, ARingOfARoundedFigureReadsItRounded)
{
    RingGauge health(0.875, tint, 11);
    EXPECT_EQ(readNumber(&health), 88);
    EXPECT_EQ(readValue(&health), QStringLiteral("88%"));
    EXPECT_EQ(AccessibleGauge::percentOf(0.875, AccessibleGauge::Rounding::nearest), 88);
    EXPECT_EQ(AccessibleGauge::percentOf(0.879, AccessibleGauge::Rounding::cut), 87);
    EXPECT_EQ(AccessibleGauge::percentOf(std::nan(""), AccessibleGauge::Rounding::cut), 0);
}
