/*
 * Checks Shadow::cast, which returns a blurred copy of an image's silhouette in a given colour,
 * together with the origin where that copy sits relative to the source. The tests cover the margin
 * and total alpha that are kept, scaling by the colour's alpha, and a zero radius.
 */
#include "ui/paint/Shadow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage opaqueSquare(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

double totalAlpha(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

TEST(ShadowTest, SpreadsTheSilhouetteWithoutLosingIt)
{
    const QImage square = opaqueSquare(40);
    const Shadow::Cast cast = Shadow::cast(square, QColor(255, 0, 0), 10);
    // Three standard deviations (radius / 2) of room on each side.
    EXPECT_EQ(cast.origin, QPointF(-15, -15));
    EXPECT_EQ(cast.image.size(), QSize(70, 70));
    // Blurring spreads the alpha outward, but the total must stay within 2 % of the square's 40 ×
    // 40 × 255.
    EXPECT_NEAR(totalAlpha(cast.image), totalAlpha(square), totalAlpha(square) * 0.02);

    const QRgb centre = cast.image.pixel(35, 35);
    EXPECT_GT(qAlpha(centre), 240);
    EXPECT_EQ(qGreen(centre), 0);
    EXPECT_LT(qAlpha(cast.image.pixel(0, 0)), 3);
    // x = 12 is 3 px left of the square's edge at 15, so some alpha must reach it.
    EXPECT_GT(qAlpha(cast.image.pixel(12, 35)), 0); // blurred past the edge
}

TEST(ShadowTest, ColourOpacityScalesTheShadow)
{
    const Shadow::Cast cast = Shadow::cast(opaqueSquare(40), QColor(0, 0, 0, 64), 4);
    EXPECT_NEAR(qAlpha(cast.image.pixel(cast.image.width() / 2, cast.image.height() / 2)), 64, 1);
}

TEST(ShadowTest, ZeroRadiusIsTheSilhouetteItself)
{
    const Shadow::Cast cast = Shadow::cast(opaqueSquare(10), Qt::blue, 0);
    EXPECT_EQ(cast.image.size(), QSize(10, 10));
    // A zero radius adds no margin, and each pixel is the colour at full alpha.
    EXPECT_EQ(cast.image.pixel(0, 0), qRgba(0, 0, 255, 255));
}

} // namespace
