#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>

// The picture of a filled line chart, computed pixel by pixel: a line 2 points
// wide through points that run left to right, with round joins and flat ends, in
// the tint, over the area it closes with the bottom edge, fading from 35 % of the
// tint at the top to nothing at the bottom. This is what Sparkline::paintLine
// strokes and fills with QPainter, whose path stroker costs about twenty times as
// much, and a live chart draws a new picture with every sample.
namespace SparklineImage {

// The chart through `points` (in points, x never decreasing) on an image of
// `size` device pixels, at `pixelRatio` device pixels a point. The area runs from
// the last point to (`right`, `bottom`) and from the first point straight down.
QImage draw(const QList<QPointF>& points, qreal right, qreal bottom, const QColor& tint, QSize size,
            qreal pixelRatio);

} // namespace SparklineImage
