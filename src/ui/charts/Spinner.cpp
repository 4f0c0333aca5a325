/*
 * A widget that turns an arc round a faint ring. A looping animation sweeps an angle from 0 to 360
 * degrees every 900 ms, and each step stores the angle and asks for a repaint. The repaint draws
 * through the static paint, which other widgets can also call with an angle of their own. Showing
 * the widget starts the animation and hiding stops it.
 */
#include "ui/charts/Spinner.h"

#include "ui/paint/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

Spinner::Spinner(qreal side, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_turn(new QVariantAnimation(this))
{
    // The 2-point pens are centred on the ring, so half of each reaches outside it: a side of 16
    // needs a square of 18 pixels.
    const int pixels = int(std::ceil(side + 2));
    setFixedSize(pixels, pixels);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

bool Spinner::isSpinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void Spinner::paint(QPainter& painter, const QRectF& area, qreal side, qreal angle)
{
    const QRectF ring(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::white(0.25), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Theme::white(0.9), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise, so negating the angle
    // turns the 100-degree arc clockwise as the angle grows.
    painter.drawArc(ring, int(-angle * 16), 100 * 16);
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_side, m_angle);
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

#include "moc_Spinner.cpp"
