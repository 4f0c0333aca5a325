#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <vector>

// The picture of a ring gauge, computed pixel by pixel: a faint full-circle track
// and over it an arc from twelve o'clock clockwise with round ends, coloured along
// a sweep from 60 % of the tint at its start to the full tint. QPainter would
// stroke the same shapes, but its raster engine hands any fill of more than about
// a hundred spans to a pool of threads and wakes every one of them, several times
// a frame while the arc moves. What does not depend on the arc (where each pixel
// lies on the ring, and the track there) is worked out once, so a new arc costs
// only its own pixels.
class RingImage
{
public:
    struct Ring
    {
        qreal radius; // of the circle the strokes are centred on, in points
        qreal lineWidth;
        QColor tint;
        QColor track;

        bool operator==(const Ring&) const = default;
    };

    // The ring centred at `centre` of an image of `size` device pixels, at
    // `pixelRatio` device pixels a point.
    RingImage(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio);

    // Whether this is the image those arguments would make.
    bool isFor(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio) const;

    // The picture with an arc covering `arcEnd` of the circle (0 to 1).
    QImage draw(double arcEnd) const;

private:
    // A pixel near enough the circle to be drawn on.
    struct Pixel
    {
        int offset;        // in the image's pixels
        QPointF place;     // of its centre, from the ring's centre
        double fromCircle; // distance from the circle the strokes are centred on
        double along;      // clockwise from twelve o'clock, as a fraction of the circle
        QRgb track;        // the track drawn on it
    };

    struct Paint
    {
        double red, green, blue, alpha;
    };

    // `paint` at `alpha` times its own opacity, premultiplied.
    static QRgb premultiplied(const Paint& paint, double alpha);

    Ring m_ring;
    QSize m_size;
    QPointF m_centre;
    qreal m_pixelRatio;
    double m_radius; // in device pixels
    double m_half;   // half the line width, in device pixels
    Paint m_tint;
    std::vector<Pixel> m_pixels;
};
