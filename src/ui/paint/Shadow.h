#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

// Soft drop shadows cast by painted shapes.
namespace Shadow {

struct Cast {
    QImage image;   // the blurred silhouette, same device pixel ratio as the source
    QPointF origin; // where its top-left corner goes, relative to the source's, in points
};

// The silhouette of `source` (its alpha) filled with `color` and blurred like a
// shadow of `radius` points (a Gaussian of standard deviation radius / 2).
Cast cast(const QImage& source, const QColor& color, qreal radius);

} // namespace Shadow
