#include "ui/charts/RingGauge.h"

#include "ui/charts/AccessibleGauge.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Motion.h"
#include "ui/paint/Overhang.h"
#include "ui/paint/Theme.h"

#include <QPainter>

#include <cmath>
#include <numbers>

RingGauge::RingGauge(QWidget* parent)
    : QWidget(parent)
    , m_overhang(new Overhang(0, [this](QPainter& p) { paintRing(p); }, this))
{
    AccessibleKit::describe<RingGauge>(&AccessibleGauge::ringGauge);
    setGraphicsEffect(m_overhang);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &RingGauge::nextFrame);
    setLineWidth(m_lineWidth);
}

RingGauge::RingGauge(double value, const QColor& tint, qreal lineWidth, QWidget* parent)
    : RingGauge(parent)
{
    setTint(tint);
    setLineWidth(lineWidth);
    setValue(value);
}

double RingGauge::arcEndFor(double value)
{
    // A value of zero or below still shows a dot.
    return std::isnan(value) ? 0.001 : qBound(0.001, value, 1.0);
}

double RingGauge::travel(double from, double to) const
{
    const double circumference = std::numbers::pi * qMin(width(), height());
    return std::abs(to - from) * circumference;
}

void RingGauge::setValue(double value)
{
    // No event for a reader: a gauge of live figures moves every few seconds, and
    // a reader would break into whatever it says to tell each move. It reads the
    // value as it comes to the gauge.
    m_value = value;
    const double end = arcEndFor(value);
    if (isAnimating() ? m_to == end : m_arcEnd == end)
        return;
    m_frames.stop();
    if (!isVisible()) {
        // Drawn as it is when the gauge is shown.
        m_arcEnd = m_drawnEnd = end;
        m_picture = {};
        update();
        return;
    }
    if (travel(m_drawnEnd, end) < 0.5) {
        m_arcEnd = end; // drawn with the next repaint, whatever brings it
        return;
    }
    // A processor figure moves the arc a few pixels every sample: frames for
    // that would cost more than they show.
    if (travel(m_arcEnd, end) < jumpPixels) {
        m_arcEnd = end;
        update();
        return;
    }
    m_from = m_arcEnd;
    m_to = end;
    m_frameCount = qBound(1, int(std::ceil(travel(m_from, m_to) / pixelsPerFrame)), maxFrames);
    m_frame = 0;
    m_frames.start(animationMs / m_frameCount);
}

void RingGauge::nextFrame()
{
    ++m_frame;
    static const QEasingCurve curve = Motion::easeInOut();
    const double progress = double(m_frame) / m_frameCount;
    m_arcEnd = m_frame >= m_frameCount ? m_to : m_from + (m_to - m_from) * curve.valueForProgress(progress);
    if (m_frame >= m_frameCount)
        m_frames.stop();
    update();
}

void RingGauge::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void RingGauge::setLineWidth(qreal width)
{
    m_lineWidth = width;
    m_overhang->setMargin(std::ceil(width / 2) + 1);
    update();
}

QRectF RingGauge::ringRect() const
{
    const qreal side = qMin(width(), height());
    QRectF square(0, 0, side, side);
    square.moveCenter(QRectF(rect()).center());
    return square;
}

void RingGauge::paintRing(QPainter& painter)
{
    const QRectF ring = ringRect();
    if (ring.isEmpty())
        return;
    // The picture covers the ring with its strokes, from a whole point.
    const qreal reach = std::ceil(m_lineWidth / 2) + 1;
    const QPointF corner(std::floor(ring.left() - reach), std::floor(ring.top() - reach));
    const QSizeF area(std::ceil(ring.right() + reach) - corner.x(), std::ceil(ring.bottom() + reach) - corner.y());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (area * ratio).toSize();
    const QPointF centre = ring.center() - corner;
    const RingImage::Ring shape{ring.width() / 2, m_lineWidth, m_tint, Theme::white(0.10)};
    if (!m_shape || !m_shape->isFor(shape, pixels, centre, ratio)) {
        m_shape.emplace(shape, pixels, centre, ratio);
        m_picture = {};
    }
    if (m_picture.isNull() || m_drawnEnd != m_arcEnd) {
        m_picture = m_shape->draw(m_arcEnd);
        m_drawnEnd = m_arcEnd;
    }
    painter.drawImage(corner, m_picture);
}

#include "moc_RingGauge.cpp"
