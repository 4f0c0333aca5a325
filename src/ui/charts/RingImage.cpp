#include "ui/charts/RingImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double turn = 2 * std::numbers::pi;

// How much of a pixel a stroke covers whose edge lies `inside` device pixels
// inward from the pixel's centre (negative: outward).
double coverage(double inside)
{
    return std::clamp(0.5 + inside, 0.0, 1.0);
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

RingImage::RingImage(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio)
    : m_ring(ring)
    , m_size(size)
    , m_centre(centre)
    , m_pixelRatio(pixelRatio)
    , m_radius(ring.radius * pixelRatio)
    , m_half(ring.lineWidth * pixelRatio / 2)
    , m_tint{double(ring.tint.red()), double(ring.tint.green()), double(ring.tint.blue()), ring.tint.alphaF()}
{
    const Paint track{double(ring.track.red()), double(ring.track.green()), double(ring.track.blue()),
                      ring.track.alphaF()};
    const QPointF middle = centre * pixelRatio;
    // Pixels farther than this from the circle are left clear; comparing squares
    // skips the root for the hole and the corners.
    const double inner = std::max(0.0, m_radius - m_half - 1);
    const double outer = m_radius + m_half + 1;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPointF p = QPointF(x + 0.5, y + 0.5) - middle;
            const double squared = squaredDistance(p, {});
            if (squared > outer * outer || squared < inner * inner)
                continue;
            const double fromCircle = std::abs(std::sqrt(squared) - m_radius);
            double along = std::atan2(p.x(), -p.y()) / turn;
            if (along < 0)
                along += 1;
            m_pixels.push_back(
                {y * size.width() + x, p, fromCircle, along, premultiplied(track, coverage(m_half - fromCircle))});
        }
    }
}

bool RingImage::isFor(const Ring& ring, QSize size, QPointF centre, qreal pixelRatio) const
{
    return ring == m_ring && size == m_size && centre == m_centre && pixelRatio == m_pixelRatio;
}

QRgb RingImage::premultiplied(const Paint& paint, double alpha)
{
    const double a = std::clamp(alpha * paint.alpha, 0.0, 1.0);
    // Every figure here is at least 0: adding a half rounds as std::lround would.
    const auto rounded = [](double v) { return int(v + 0.5); };
    return qRgba(rounded(paint.red * a), rounded(paint.green * a), rounded(paint.blue * a), rounded(255 * a));
}

QImage RingImage::draw(double arcEnd) const
{
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const double end = std::clamp(arcEnd, 0.0, 1.0);
    const QPointF start(0, -m_radius);
    const QPointF finish(m_radius * std::sin(end * turn), -m_radius * std::cos(end * turn));
    // Off the arc, a pixel farther than this from both its round ends is track only.
    const double capReach = (m_half + 0.5) * (m_half + 0.5);
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    for (const Pixel& pixel : m_pixels) {
        double fromArc = pixel.fromCircle;
        if (end < 1 && pixel.along > end) {
            const double nearest = std::min(squaredDistance(pixel.place, start), squaredDistance(pixel.place, finish));
            if (nearest >= capReach) {
                pixels[pixel.offset] = pixel.track;
                continue;
            }
            fromArc = std::sqrt(nearest);
        }
        const double sweep = pixel.along > 0 ? 1 - pixel.along : 0; // 0 at the arc's full-tint end
        const QRgb arc = premultiplied(m_tint, coverage(m_half - fromArc) * (1 - 0.4 * sweep));
        pixels[pixel.offset] = over(arc, pixel.track);
    }
    image.setDevicePixelRatio(m_pixelRatio);
    return image;
}
