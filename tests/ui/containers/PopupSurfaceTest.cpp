/*
 * Checks how popups look without a compositor. Panel prepares itself through PopupSurface and
 * paints the kit's background. onNothing renders any widget onto a fully transparent image, the
 * way a window shows with no compositor behind it. everyPixelOpaque then scans that image for any
 * alpha below 255. The tests run this on an opaque panel, a translucent panel and a menu that
 * PopupSurface builds.
 */
#include "ui/containers/PopupSurface.h"

#include "support/Render.h"

#include <QMenu>
#include <QPainter>

namespace {

// A popup panel that paints its background the kit's way.
class Panel : public QWidget
{
public:
    explicit Panel(bool translucent)
    {
        PopupSurface::prepare(this, translucent);
        // The 200 by 120 size puts the sample at (100, 60) in the translucent test at the exact
        // centre, far from any rounded corner.
        resize(200, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PopupSurface::paintBackground(painter, this, PopupSurface::fill(), 10);
    }
};

// What reaches the screen: drawn onto nothing, as a window without a
// compositor is.
QImage onNothing(QWidget& popup)
{
    QImage image(popup.size(), QImage::Format_ARGB32);
    // Starting from alpha 0 means any pixel the widget leaves unpainted stays see-through, so a
    // gap in the background shows up in everyPixelOpaque.
    image.fill(Qt::transparent);
    // DrawWindowBackground lets the widget's own window background count, as it would on screen.
    popup.render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image;
}

bool everyPixelOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

using PopupSurfaceTest = KitTest;

TEST_F(PopupSurfaceTest, OffscreenHasNoCompositorSoPopupsAreOpaque)
{
    // The tests run on the offscreen platform, which has no compositor, so even a menu made with
    // default arguments must come out opaque.
    EXPECT_FALSE(PopupSurface::mayBeTranslucent());
    std::unique_ptr<QMenu> menu(PopupSurface::menu(nullptr));
    EXPECT_FALSE(PopupSurface::isTranslucent(menu.get()));
}

TEST_F(PopupSurfaceTest, OpaquePanelCoversEveryPixelCornersIncluded)
{
    Panel panel(false);
    const QImage image = onNothing(panel);
    EXPECT_TRUE(everyPixelOpaque(image));
    // The corner pixel (0, 0) carries the fill itself, so the opaque panel squares off its corners
    // instead of leaving them clear.
    EXPECT_EQ(image.pixelColor(0, 0), PopupSurface::fill());
}

TEST_F(PopupSurfaceTest, TranslucentPanelLeavesItsCornersClear)
{
    Panel panel(true);
    const QImage image = onNothing(panel);
    // (0, 0) lies outside the rounded corner and stays transparent, while the centre (100, 60) is
    // fully covered.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 60)), 255);
}

TEST_F(PopupSurfaceTest, OpaqueMenuPaintsNoSeeThroughPixel)
{
    // false asks for an opaque menu; the two items and sizeHint give it a real size before it is
    // rendered.
    std::unique_ptr<QMenu> menu(PopupSurface::menu(nullptr, false));
    menu->addAction(QStringLiteral("50 MB+"));
    menu->addAction(QStringLiteral("100 MB+"));
    menu->resize(menu->sizeHint());
    const QImage image = onNothing(*menu);
    EXPECT_TRUE(everyPixelOpaque(image));
    // Dark right of the labels, not white.
    EXPECT_LT(Render::brightness(image.pixel(menu->width() - 8, menu->height() / 2)), 3 * 80);
}

} // namespace
