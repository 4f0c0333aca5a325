#pragma once

#include "platform/desktop/Symbols.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

// Kit widgets drawn offscreen onto a black backdrop.
namespace Render {

// `widget` at its current size, on black.
inline QImage onBlack(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// `widget` placed `margin` inside a black backdrop, so that what it draws past
// its own rectangle (shadows, rings) is captured too. The backdrop is returned
// as `holder` and owns the widget.
inline QImage withMargin(QWidget* widget, int margin, std::unique_ptr<QWidget>& holder)
{
    holder = std::make_unique<QWidget>();
    widget->setParent(holder.get());
    widget->move(margin, margin);
    holder->resize(widget->width() + 2 * margin, widget->height() + 2 * margin);
    return onBlack(*holder);
}

// `widget` on a transparent image, inside a frame of `margin` so that what it
// paints past its edges shows too. The widget is handed back without a parent.
inline QImage onTransparent(QWidget& widget, int margin = 0)
{
    QWidget frame;
    frame.resize(widget.size() + QSize(2 * margin, 2 * margin));
    widget.setParent(&frame);
    widget.move(margin, margin);
    QImage image(frame.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    widget.setParent(nullptr);
    return image;
}

inline int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

// Number of pixels brighter than `threshold` (sum of the three channels).
inline int litPixels(const QImage& image, int threshold = 60)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += brightness(image.pixel(x, y)) > threshold;
    return count;
}

// Average colour of a rectangle of the image.
inline QColor average(const QImage& image, const QRect& rect)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Number of pixels within `tolerance` of `color` on every channel, in `area`
// (the whole image when empty).
inline int pixelsNear(const QImage& image, const QColor& color, const QRect& area = {}, int tolerance = 40)
{
    const QRect box = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - color.red()) <= tolerance && std::abs(qGreen(p) - color.green()) <= tolerance
                     && std::abs(qBlue(p) - color.blue()) <= tolerance;
        }
    return count;
}

} // namespace Render

// Base fixture for widget tests: the app's fonts are registered once.
class KitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Symbols::loadFonts(); }
};
