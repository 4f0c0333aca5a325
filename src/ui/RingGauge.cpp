/*
 * Moves a ring's arc between values and paints it through an Overhang graphics effect, whose
 * margin leaves room for the stroke past the widget's edges. setValue takes one of three paths: a
 * hidden gauge jumps at once, a change too small to see is only recorded, and a visible one
 * animates m_arcEnd from where it stands. m_drawnEnd is written by the paint callback, so it
 * follows what is on screen rather than what was asked for.
 */
#include "ui/RingGauge.h"

#include "ui/Motion.h"
#include "ui/Overhang.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

RingGauge::RingGauge(QWidget* parent)
    : QWidget(parent)
    , m_overhang(new Overhang(0, [this](QPainter& p) {
        paintRing(p);
        // Unseen changes leave m_drawnEnd behind, so several tiny steps add up until their total
        // passes half a pixel, and then they animate.
        m_drawnEnd = m_arcEnd;
    }, this))
{
    setGraphicsEffect(m_overhang);
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(Motion::easeInOut());
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& end) {
        m_arcEnd = end.toDouble();
        update();
    });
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

bool RingGauge::shows(double from, double to) const
{
    // Example: a 100-pixel gauge has a circumference of about 314 pixels, so the smallest change
    // that shows is about 0.0016 of the circle.
    const double circumference = std::numbers::pi * qMin(width(), height());
    return std::abs(to - from) * circumference >= 0.5;
}

void RingGauge::setValue(double value)
{
    m_value = value;
    const double end = arcEndFor(value);
    // While an animation runs, its target is compared, so asking for the same value again does not
    // restart it.
    if (isAnimating() ? m_animation.endValue().toDouble() == end : m_arcEnd == end)
        return;
    m_animation.stop();
    if (!isVisible()) {
        // Drawn as it is when the gauge is shown.
        m_arcEnd = m_drawnEnd = end;
        update();
        return;
    }
    if (!shows(m_drawnEnd, end)) {
        m_arcEnd = end; // drawn with the next repaint, whatever brings it
        return;
    }
    m_animation.setStartValue(m_arcEnd);
    m_animation.setEndValue(end);
    m_animation.start();
}

void RingGauge::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void RingGauge::setLineWidth(qreal width)
{
    m_lineWidth = width;
    // Half the stroke lies outside the circle; rounding up and adding a pixel leaves room for
    // antialiasing. A width of 8 gives a margin of 5.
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

void RingGauge::paintRing(QPainter& painter) const
{
    const QRectF ring = ringRect();
    if (ring.isEmpty())
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::white(0.10), m_lineWidth));
    painter.drawEllipse(ring);

    // Qt's conical gradient runs counter-clockwise from its start angle; its stops
    // are mirrored so that the colour grows clockwise from twelve o'clock.
    QConicalGradient gradient(ring.center(), 90);
    gradient.setColorAt(0, m_tint);
    gradient.setColorAt(1, Theme::withOpacity(m_tint, 0.60));
    QPainterPath arc;
    arc.arcMoveTo(ring, 90);
    // A negative span sweeps clockwise from twelve o'clock, so an arc end of 0.25 reaches three
    // o'clock.
    arc.arcTo(ring, 90, -360 * m_arcEnd);
    painter.setPen(QPen(QBrush(gradient), m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(arc);
}

#include "moc_RingGauge.cpp"
