#include "ui/RingImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace RingImage {

namespace {

constexpr double turn = 2 * std::numbers::pi;

// How much of a pixel a stroke covers whose edge lies `inside` device pixels
// inward from the pixel's centre (negative: outward).
double coverage(double inside)
{
    return std::clamp(0.5 + inside, 0.0, 1.0);
}

// Premultiplied `color` at `alpha` times its own opacity.
QRgb premultiplied(const QColor& color, double alpha)
{
    const double a = std::clamp(alpha * color.alphaF(), 0.0, 1.0);
    return qRgba(int(std::lround(color.red() * a)), int(std::lround(color.green() * a)),
                 int(std::lround(color.blue() * a)), int(std::lround(255 * a)));
}

// `top` drawn over `bottom`, both premultiplied.
QRgb over(QRgb top, QRgb bottom)
{
    const int keep = 255 - qAlpha(top);
    auto mix = [keep](int t, int b) { return t + (b * keep + 127) / 255; };
    return qRgba(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)),
                 mix(qAlpha(top), qAlpha(bottom)));
}

// Without std::hypot's care for overflow, which costs more than the rest of a pixel.
double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

} // namespace

QImage draw(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double radius = ring.radius * pixelRatio;
    const double half = ring.lineWidth * pixelRatio / 2;
    const double end = std::clamp(ring.arcEnd, 0.0, 1.0);
    const QPointF start(0, -radius);
    const QPointF finish(radius * std::sin(end * turn), -radius * std::cos(end * turn));
    const QPointF middle = centre * pixelRatio;

    // Pixels farther than this from the circle are left clear; comparing squares
    // skips the root for the hole and the corners.
    const double inner = std::max(0.0, radius - half - 1);
    const double outer = radius + half + 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QPointF p = QPointF(x + 0.5, y + 0.5) - middle;
            const double squared = squaredDistance(p, {});
            if (squared > outer * outer || squared < inner * inner)
                continue;
            const double fromCircle = std::abs(std::sqrt(squared) - radius);
            // Clockwise from twelve o'clock, as a fraction of the circle.
            double along = std::atan2(p.x(), -p.y()) / turn;
            if (along < 0)
                along += 1;
            const QRgb track = premultiplied(ring.track, coverage(half - fromCircle));
            // Off the arc, its nearest point is one of its round ends.
            const double fromArc = end >= 1 || along <= end
                ? fromCircle
                : std::sqrt(std::min(squaredDistance(p, start), squaredDistance(p, finish)));
            const double sweep = along > 0 ? 1 - along : 0; // 0 at the arc's full-tint end
            const QRgb arc = premultiplied(ring.tint, coverage(half - fromArc) * (1 - 0.4 * sweep));
            line[x] = over(arc, track);
        }
    }
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace RingImage
