#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

// The picture of a ring gauge, computed pixel by pixel: a faint full-circle track
// and over it an arc from twelve o'clock clockwise with round ends, coloured along
// a sweep from 60 % of the tint at its start to the full tint. QPainter would
// stroke the same shapes, but its raster engine hands any fill of more than about
// a hundred spans to a pool of threads and wakes every one of them, several times
// a frame while the arc moves.
namespace RingImage {

struct Ring
{
    qreal radius;      // of the circle the strokes are centred on, in points
    qreal lineWidth;
    double arcEnd;     // fraction of the circle the arc covers (0 to 1)
    QColor tint;
    QColor track;
};

// The ring centred at `centre` of an image of `size` device pixels, at
// `pixelRatio` device pixels a point.
QImage draw(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio);

} // namespace RingImage
