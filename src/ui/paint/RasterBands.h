#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <algorithm>

// Qt's raster engine hands a fill of more than about 96 spans (a line of a plain
// or stretched fill is one span; an antialiased edge adds a span a pixel) to its
// thread pool, waking every thread of it for a repaint as small as a changed
// figure. Painting tall areas in short bands keeps each fill on this thread.
namespace RasterBands {

// Calls `paint(band)` for each band of `area`, top to bottom, each at most
// `lines` device pixels tall on `painter`'s device.
template<typename Paint>
void forEach(const QPainter& painter, const QRect& area, int lines, Paint paint)
{
    const int step = std::max(1, int(lines / painter.device()->devicePixelRatioF()));
    for (int top = area.top(); top <= area.bottom(); top += step)
        paint(QRect(area.left(), top, area.width(), std::min(step, area.bottom() + 1 - top)));
}

// Bands for fills of one span a line: gradients, stretched pictures.
constexpr int plainLines = 64;

} // namespace RasterBands
