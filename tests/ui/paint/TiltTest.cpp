#include "ui/paint/HeroIcon.h"
#include "ui/paint/Tilt.h"

#include "support/Render.h"

#include <QLineF>

namespace {

TEST(TiltTest, CaptureSwitchAnywhereDrawsFlat)
{
    EXPECT_TRUE(Tilt::isFlat({QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("/tmp/out")}));
    EXPECT_TRUE(Tilt::isFlat({QStringLiteral("brimstack"), QStringLiteral("--layer"), QStringLiteral("--shots")}));
    EXPECT_FALSE(Tilt::isFlat({QStringLiteral("brimstack")}));
    EXPECT_FALSE(Tilt::isFlat({QStringLiteral("brimstack"), QStringLiteral("--shots=/tmp")}));
    EXPECT_FALSE(Tilt::isFlat({QStringLiteral("brimstack"), QStringLiteral("--SHOTS")}));
    EXPECT_FALSE(Tilt::isFlat()); // the test process has no such switch
}

TEST(TiltTest, FlatIsTheIdentity)
{
    EXPECT_TRUE(Tilt::transform(QSizeF(100, 100), true).isIdentity());
}

TEST(TiltTest, LeansBackAboutTheCentre)
{
    const QTransform t = Tilt::transform(QSizeF(100, 100), false);
    ASSERT_FALSE(t.isIdentity());
    EXPECT_FALSE(t.isAffine()); // seen in perspective
    const QPointF centre = t.map(QPointF(50, 50));
    EXPECT_NEAR(centre.x(), 50, 1e-9);
    EXPECT_NEAR(centre.y(), 50, 1e-9);
    // The top edge recedes and the bottom edge comes closer.
    const qreal top = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(100, 0))).length();
    const qreal bottom = QLineF(t.map(QPointF(0, 100)), t.map(QPointF(100, 100))).length();
    EXPECT_LT(top, 100);
    EXPECT_GT(bottom, 100);
}

using HeroIconTest = KitTest;

TEST_F(HeroIconTest, ProportionsScaleWithSize)
{
    HeroIcon icon(QStringLiteral("sparkles"), QColor(94, 234, 212), 100);
    EXPECT_EQ(icon.size(), QSize(100, 100));
    EXPECT_DOUBLE_EQ(icon.cornerRadius(), 28);
    EXPECT_DOUBLE_EQ(icon.symbolPixelSize(), 42);
    EXPECT_DOUBLE_EQ(icon.shadowRadius(), 18);
    EXPECT_DOUBLE_EQ(icon.shadowOffset(), 6);
}

TEST_F(HeroIconTest, TileIsATintedRoundedSquare)
{
    const QColor tint(251, 146, 60);
    HeroIcon icon(QStringLiteral("archivebox.fill"), tint, 100);
    const QImage tile = icon.renderTile(1.0);
    EXPECT_EQ(qAlpha(tile.pixel(2, 2)), 0);  // outside the rounded corner
    EXPECT_GT(qAlpha(tile.pixel(50, 2)), 200); // along the top edge
    // The base fades from the tint to 55 % of it towards the bottom-trailing corner.
    EXPECT_GT(qAlpha(tile.pixel(10, 10)), qAlpha(tile.pixel(90, 90)));
    // Below the gloss, near the top-leading corner, the base is close to the tint.
    const QColor nearTint = QColor(tile.pixel(20, 60));
    EXPECT_GT(nearTint.red(), nearTint.blue());
}

TEST_F(HeroIconTest, ShadowAndLeanSpillPastTheTile)
{
    auto* icon = new HeroIcon(QStringLiteral("bolt.fill"), QColor(251, 191, 36), 100);
    std::unique_ptr<QWidget> holder;
    const QImage image = Render::withMargin(icon, 40, holder);
    // The tinted shadow shows below the tile's frame.
    const QColor below = Render::average(image, QRect(70, 145, 60, 6));
    EXPECT_GT(below.red(), 20);
    EXPECT_GT(below.red(), below.blue());
}

} // namespace
