/*
 * Draws a tinted arc turning round a faint circular track, with the module's icon tile breathing
 * in scale at its centre. A looping QVariantAnimation drives the rotation angle and repaints on
 * each step. A looping sequence of two scale animations makes the breath. setSpin resets both
 * motions, and the show and hide events call it, so both run only while the ring is visible.
 */
#include "ui/stage/SpinningRing.h"

#include "ui/paint/HeroIcon.h"
#include "ui/paint/Motion.h"
#include "ui/paint/Theme.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal restingScale = 0.97;
constexpr qreal fullScale = 1.03;

QPropertyAnimation* breathe(HeroIcon* icon, qreal from, qreal to)
{
    auto* animation = new QPropertyAnimation(icon, "scale");
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(1000);
    animation->setEasingCurve(Motion::easeInOut());
    return animation;
}

} // namespace

SpinningRing::SpinningRing(Module module, QWidget* parent)
    : QWidget(parent)
    , m_tint(module.tint())
    , m_icon(new HeroIcon(module.icon(), module.tint(), 150, this))
    , m_turn(new QVariantAnimation(this))
    , m_breath(new QSequentialAnimationGroup(this))
{
    // The stroke is centred on the circle, so it reaches half its width past it.
    const int side = int(std::ceil(diameter + lineWidth));
    // The side is ceil(250 + 4) = 254 px, so the stroke fits inside the widget. The icon is
    // centred in that square.
    setFixedSize(side, side);
    m_icon->move((side - m_icon->width()) / 2, (side - m_icon->height()) / 2);
    m_icon->setScale(restingScale);

    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1200);
    // A loop count of -1 repeats without end, one full turn every 1200 ms.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_rotation = value.toReal();
        update();
    });

    m_breath->addAnimation(breathe(m_icon, restingScale, fullScale));
    m_breath->addAnimation(breathe(m_icon, fullScale, restingScale));
    // Each half lasts 1000 ms, so one full breath from 97 % up to 103 % and back takes 2 s.
    m_breath->setLoopCount(-1);
}

void SpinningRing::setSpin(bool spin)
{
    m_spin = spin;
    m_turn->stop();
    m_breath->stop();
    // The rotation and scale are put back to rest before any restart, so each showing begins from
    // three o'clock at 97 %.
    m_rotation = 0;
    m_icon->setScale(restingScale);
    if (spin) {
        m_turn->start();
        m_breath->start();
    }
    update();
}

void SpinningRing::showEvent(QShowEvent* event)
{
    setSpin(true);
    QWidget::showEvent(event);
}

void SpinningRing::hideEvent(QHideEvent* event)
{
    setSpin(false);
    QWidget::hideEvent(event);
}

void SpinningRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF circle(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);

    // Qt counts angles anticlockwise in sixteenths of a degree.
    p.setPen(QPen(m_tint, lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Both angles are negated so the arc runs clockwise. The span is -0.28 × 360 × 16 ≈ -1613
    // sixteenths, about 101°. At a rotation of 90 the start angle is -1440, which is six o'clock.
    p.drawArc(circle, int(std::lround(-m_rotation * 16)), int(std::lround(-arcFraction * 360 * 16)));
    p.setPen(QPen(Theme::white(0.08), lineWidth));
    p.drawEllipse(circle);
}

#include "moc_SpinningRing.cpp"
