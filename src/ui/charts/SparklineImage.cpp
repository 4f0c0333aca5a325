#include "ui/charts/SparklineImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace SparklineImage {

namespace {

constexpr double lineWidth = 2;
constexpr double fillOpacity = 0.35;
// Samples across each column of pixels for the area's top edge.
constexpr int edgeSamples = 4;

struct Rgba
{
    double r = 0, g = 0, b = 0, a = 0; // premultiplied, 0 to 1

    Rgba times(double k) const { return {r * k, g * k, b * k, a * k}; }
    Rgba over(const Rgba& below) const
    {
        const double keep = 1 - a;
        return {r + below.r * keep, g + below.g * keep, b + below.b * keep, a + below.a * keep};
    }
    QRgb packed() const
    {
        const auto channel = [](double v) { return int(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
        return qRgba(channel(r), channel(g), channel(b), channel(a));
    }
};

Rgba premultiplied(const QColor& color)
{
    const double a = color.alphaF();
    return {color.redF() * a, color.greenF() * a, color.blueF() * a, a};
}

// 0 for what is no number.
double clamp01(double v)
{
    return v > 0 ? std::min(v, 1.0) : 0;
}

// The row `y` falls in, kept within 0 and `rows`: a figure far off the image
// is never converted as it is.
int rowOf(double y, int rows)
{
    if (!(y > 0))
        return 0;
    return y >= rows ? rows : int(y);
}

double squared(QPointF v)
{
    return v.x() * v.x() + v.y() * v.y();
}

// y along the line from `a` to `b` at `x`, held within their span of x.
double yAt(QPointF a, QPointF b, double x)
{
    if (b.x() <= a.x() || x <= a.x())
        return a.y();
    if (x >= b.x())
        return b.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}

// The stroked line, in device pixels: round joins, flat ends.
class Stroke
{
public:
    Stroke(const std::vector<QPointF>& points, double half)
        : m_half(half)
    {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const QPointF d = points[i + 1] - points[i];
            const double length = std::sqrt(squared(d));
            m_segments.push_back({points[i], points[i + 1], length > 0 ? d / length : QPointF(), length});
        }
    }

    bool isEmpty() const { return m_segments.empty(); }
    double reach() const { return m_half + 1; }

    // The segments that may touch column `x`: [first, end).
    std::pair<std::size_t, std::size_t> near(int x, std::size_t first) const
    {
        while (first < m_segments.size() && m_segments[first].b.x() < x - reach())
            ++first;
        std::size_t end = first;
        while (end < m_segments.size() && m_segments[end].a.x() <= x + 1 + reach())
            ++end;
        return {first, end};
    }

    // The highest and lowest the segments [first, end) run over column `x`
    // and the columns within reach of it.
    std::pair<double, double> spanOfY(int x, std::size_t first, std::size_t end) const
    {
        double top = INFINITY, low = -INFINITY;
        for (std::size_t i = first; i < end; ++i) {
            const Segment& s = m_segments[i];
            if (s.b.x() <= s.a.x()) { // upright: all of it lies over its column
                top = std::min({top, s.a.y(), s.b.y()});
                low = std::max({low, s.a.y(), s.b.y()});
                continue;
            }
            for (const double at : {x - reach(), x + 1 + reach()}) {
                const double y = yAt(s.a, s.b, at);
                top = std::min(top, y);
                low = std::max(low, y);
            }
        }
        return {top, low};
    }

    // How much of the pixel centred at `p` the segments [first, end) cover.
    double coverage(QPointF p, std::size_t first, std::size_t end) const
    {
        double best = 0;
        for (std::size_t i = first; i < end; ++i)
            best = std::max(best, segmentCoverage(p, i));
        return best;
    }

private:
    struct Segment
    {
        QPointF a, b;
        QPointF unit; // from a to b
        double length;
    };

    double segmentCoverage(QPointF p, std::size_t i) const
    {
        const Segment& s = m_segments[i];
        if (s.length == 0)
            return 0;
        const QPointF v = p - s.a;
        const double along = v.x() * s.unit.x() + v.y() * s.unit.y();
        const double across = std::abs(v.x() * s.unit.y() - v.y() * s.unit.x());
        const bool first = i == 0;
        const bool last = i + 1 == m_segments.size();
        // Past a join, the nearest point is the join itself.
        double distance = across;
        if (along < 0 && !first)
            distance = std::sqrt(squared(v));
        else if (along > s.length && !last)
            distance = std::sqrt(squared(p - s.b));
        // How much of the pixel lies on the inner side of a flat end.
        double cut = 1;
        if (first)
            cut = clamp01(0.5 + along);
        if (last)
            cut = std::min(cut, clamp01(0.5 + s.length - along));
        return clamp01(0.5 + m_half - distance) * cut;
    }

    std::vector<Segment> m_segments;
    double m_half;
};

// The top edge of the area, as y at x across its span; asked left to right.
class Edge
{
public:
    explicit Edge(std::vector<QPointF> points)
        : m_points(std::move(points))
    {
    }

    // y at `x`, or infinity (nothing below) outside the edge's span.
    double at(double x)
    {
        if (x < m_points.front().x() || x > m_points.back().x())
            return INFINITY;
        while (m_next + 1 < m_points.size() && m_points[m_next].x() < x)
            ++m_next;
        return yAt(m_points[m_next == 0 ? 0 : m_next - 1], m_points[m_next], x);
    }

private:
    std::vector<QPointF> m_points;
    std::size_t m_next = 0;
};

// The area under the edge over one column: each row covered as far as the edge
// lies above it, across a few samples of the column.
class AreaColumn
{
public:
    AreaColumn(Edge& edge, int x, const std::vector<Rgba>& shade)
        : m_shade(shade)
    {
        for (int s = 0; s < edgeSamples; ++s) {
            m_tops[std::size_t(s)] = edge.at(x + (s + 0.5) / edgeSamples);
            m_highest = std::min(m_highest, m_tops[std::size_t(s)]);
            m_lowest = std::max(m_lowest, m_tops[std::size_t(s)]);
        }
    }

    // Rows before this one are clear; from fullFrom() on they are wholly covered.
    int partFrom(int rows) const { return rowOf(m_highest, rows); }
    int fullFrom(int rows) const { return rowOf(std::ceil(m_lowest), rows); }

    Rgba at(int y) const
    {
        double covered = 0;
        for (const double top : m_tops)
            covered += clamp01(y + 1 - top);
        return m_shade[std::size_t(y)].times(covered / edgeSamples);
    }

private:
    const std::vector<Rgba>& m_shade;
    std::array<double, edgeSamples> m_tops;
    double m_highest = INFINITY;
    double m_lowest = -INFINITY;
};

} // namespace

QImage draw(const QList<QPointF>& points, qreal right, qreal bottom, const QColor& tint, QSize size,
            qreal pixelRatio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelRatio);
    if (points.isEmpty() || image.isNull())
        return image;

    const double floor = bottom * pixelRatio;
    // A point that is no number sits on the bottom edge.
    std::vector<QPointF> device;
    for (const QPointF& point : points) {
        const QPointF scaled = point * pixelRatio;
        device.emplace_back(std::isfinite(scaled.x()) ? scaled.x() : 0, std::isfinite(scaled.y()) ? scaled.y() : floor);
    }
    const Stroke stroke(device, lineWidth * pixelRatio / 2);
    if (right * pixelRatio > device.back().x())
        device.emplace_back(right * pixelRatio, floor);
    Edge edge(std::move(device));

    const Rgba ink = premultiplied(tint);
    // The fill's gradient runs from the top of the image to `bottom`, in the
    // tint at its own opacities, whatever the tint's.
    QColor opaque = tint;
    opaque.setAlphaF(1);
    const Rgba fill = premultiplied(opaque);
    const int rows = size.height();
    std::vector<Rgba> shade(static_cast<std::size_t>(rows));
    std::vector<QRgb> fullShade(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        shade[std::size_t(y)] = fill.times(fillOpacity * clamp01(1 - (y + 0.5) / floor));
        fullShade[std::size_t(y)] = shade[std::size_t(y)].packed();
    }

    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto pixel = [bits, stride](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(bits + y * stride)[x]; };
    std::size_t firstSegment = 0;
    for (int x = 0; x < size.width(); ++x) {
        const AreaColumn area(edge, x, shade);
        const int fullFrom = area.fullFrom(rows);
        for (int y = area.partFrom(rows); y < fullFrom; ++y)
            pixel(x, y) = area.at(y).packed();
        for (int y = fullFrom; y < rows; ++y)
            pixel(x, y) = fullShade[std::size_t(y)];
        if (stroke.isEmpty())
            continue;
        const auto [first, end] = stroke.near(x, firstSegment);
        firstSegment = first;
        const auto [top, low] = stroke.spanOfY(x, first, end);
        const int last = std::min(rows - 1, rowOf(low + stroke.reach(), rows));
        for (int y = rowOf(top - stroke.reach(), rows); top <= low && y <= last; ++y) {
            const double covered = stroke.coverage(QPointF(x + 0.5, y + 0.5), first, end);
            if (covered > 0)
                pixel(x, y) = ink.times(covered).over(area.at(y)).packed();
        }
    }
    return image;
}

} // namespace SparklineImage
