/*
 * Draws and runs the round action button. Its still face (disc, label, gloss, rim and glow ring)
 * is rendered once into m_face at the screen's pixel ratio, and its tinted shadow is cast from
 * that face; both are redone only after faceChanged() clears them or the ratio changes.
 * paintLifted, called by the Overhang effect, draws the cached images scaled about the centre by
 * the hover amount. m_hover follows a spring animation started on enter and leave, and each change
 * repaints.
 */
#include "ui/controls/ActionCircle.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Motion.h"
#include "ui/paint/Overhang.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

// Disabled gives one flat look whatever `hover` is. Enabled, hover moves the values linearly: at 0
// the shadow is 0.45 opaque with radius 14 at scale 1, at 1 it is 0.85 with radius 24 at scale
// 1.05, and the spring's overshoot past 1 pushes them further.
ActionCircle::Look ActionCircle::look(bool enabled, qreal hover)
{
    if (!enabled)
        return {0.04, 0.15, 0, 0, 14, 1.0, 0.55};
    return {0.35, 0.45, 0.25, 0.45 + 0.40 * hover, 14 + 10 * hover, 1 + 0.05 * hover, 1.0};
}

ActionCircle::ActionCircle(const QString& title, const std::optional<QString>& subtitle, const QColor& tint,
                           bool disabled, qreal size, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_tint(tint)
    , m_size(size)
    , m_hoverAnimation(new QVariantAnimation(this))
    , m_overhang(new Overhang(0, [this](QPainter& p) { paintLifted(p); }, this))
{
    AccessibleKit::describe<ActionCircle>(&AccessibleButton::actionCircle);
    setDisabled(disabled);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
    // The widget paints nothing itself; the effect calls paintLifted and may draw beyond the
    // widget by the margin set in faceChanged.
    setGraphicsEffect(m_overhang);
    m_hoverAnimation->setDuration(Motion::springDurationMs);
    m_hoverAnimation->setEasingCurve(Motion::spring());
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hover = value.toReal();
        update();
    });
    faceChanged();
}

void ActionCircle::setTitle(const QString& title)
{
    m_title = title;
    faceChanged();
    AccessibleKit::nameChanged(this);
}

void ActionCircle::setSubtitle(const std::optional<QString>& subtitle)
{
    m_subtitle = subtitle;
    faceChanged();
    AccessibleKit::nameChanged(this);
}

void ActionCircle::setTint(const QColor& tint)
{
    m_tint = tint;
    faceChanged();
}

void ActionCircle::setDiameter(qreal size)
{
    m_size = size;
    faceChanged();
}

void ActionCircle::faceChanged()
{
    // Clearing the face and setting the radius to -1 makes the next paint re-render the face and
    // recast the shadow.
    m_face = QImage();
    m_shadowRadius = -1;
    const int side = int(std::ceil(m_size));
    setFixedSize(side, side);
    // Ring, largest shadow and hover growth, with room for the spring's overshoot.
    const Look hovered = look(true, 1.1);
    // Worked for a 120 disc: hover 1.1 gives scale 1.055 and radius 25, so 9 * 1.055 + 1.5 * 25 +
    // 7.2 + 2 is a margin of about 56.2.
    m_overhang->setMargin(ringReach * hovered.scale + 1.5 * hovered.shadowRadius + m_size * 0.06 + 2);
    update();
}

bool ActionCircle::hitButton(const QPoint& pos) const
{
    const QPointF centre(m_size / 2, m_size / 2);
    // The half-pixel offset measures from the pixel's centre; presses in the square's corners,
    // outside the disc, do not count.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return std::hypot(d.x(), d.y()) <= m_size / 2;
}

void ActionCircle::paintEvent(QPaintEvent*)
{
    // Drawn by the overhang effect, which may paint past the widget.
}

void ActionCircle::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ActionCircle::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ActionCircle::changeEvent(QEvent* event)
{
    // Enabling or disabling changes the cached face's colours and look, so it is rebuilt.
    if (event->type() == QEvent::EnabledChange)
        faceChanged();
    QAbstractButton::changeEvent(event);
}

void ActionCircle::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hoverAnimation->stop();
    // Starting from the current value rather than 0 or 1 lets a reversal in mid-spring carry on
    // smoothly.
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

QImage ActionCircle::renderFace(qreal dpr) const
{
    // The pad of ringReach + 1 fits the glow ring, stroked 6 wide at 6 outside the disc and so
    // reaching 9 past it; a 120 disc gives a 140 by 140 image.
    const qreal pad = ringReach + 1;
    const QSizeF extent(m_size + 2 * pad, m_size + 2 * pad);
    QImage face((extent * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);

    QPainter p(&face);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.translate(pad, pad);
    // The face is always rendered at hover 0; hover only changes the scale and shadow applied when
    // it is drawn.
    const Look l = look(isEnabled(), 0);
    const QRectF circle(0, 0, m_size, m_size);

    if (isEnabled()) {
        QLinearGradient fill(circle.topLeft(), circle.bottomLeft());
        fill.setColorAt(0, Theme::withOpacity(m_tint, 0.95));
        fill.setColorAt(1, Theme::withOpacity(m_tint, 0.60));
        p.setBrush(fill);
    } else {
        p.setBrush(Theme::white(0.08));
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(circle);

    paintLabel(p, l.textOpacity);

    const QRectF glossRect = circle.adjusted(2, 2, -2, -2);
    QLinearGradient gloss(glossRect.topLeft(), QPointF(glossRect.left(), glossRect.center().y()));
    gloss.setColorAt(0, Theme::white(l.glossOpacity));
    gloss.setColorAt(1, Qt::transparent);
    p.setBrush(gloss);
    p.drawEllipse(glossRect);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::white(l.rimOpacity), 1));
    p.drawEllipse(circle);
    if (l.ringOpacity > 0) {
        p.setPen(QPen(Theme::withOpacity(m_tint, l.ringOpacity), 6));
        p.drawEllipse(circle.adjusted(-6, -6, 6, 6));
    }
    return face;
}

void ActionCircle::paintLabel(QPainter& p, qreal textOpacity) const
{
    // The title font grows with the diameter (20.4 for a 120 disc), while the subtitle stays at
    // 11.
    const QFont titleFont = Symbols::textFont(0.17 * m_size, QFont::DemiBold);
    const QFont subtitleFont = Symbols::textFont(11, QFont::Medium);
    const QColor textColor = Theme::white(textOpacity);
    const qreal width = m_size - 16;
    constexpr qreal spacing = 2;

    const int titleFlags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QRectF titleBounds =
        QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, width, m_size), titleFlags, m_title);
    const qreal subtitleHeight = m_subtitle ? QFontMetricsF(subtitleFont).height() : 0;
    const qreal total = titleBounds.height() + (m_subtitle ? spacing + subtitleHeight : 0);
    // Title and optional subtitle are centred vertically as one block, inside the disc's width
    // less 8 on each side.
    const qreal top = (m_size - total) / 2;

    p.setFont(titleFont);
    p.setPen(textColor);
    p.drawText(QRectF(8, top, width, titleBounds.height()), titleFlags, m_title);
    if (m_subtitle) {
        const QRectF line(8, top + titleBounds.height() + spacing, width, subtitleHeight);
        TextLabel::drawLine(p, line, *m_subtitle,
                            {subtitleFont, Theme::withOpacity(textColor, textOpacity * 0.85), 0.7,
                             Qt::ElideRight, Qt::AlignHCenter});
    }
}

void ActionCircle::paintLifted(QPainter& painter)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    // A changed pixel ratio, such as after moving to another screen, re-renders the face;
    // resetting the radius then casts a new shadow from it.
    if (m_face.isNull() || m_face.devicePixelRatio() != dpr) {
        m_face = renderFace(dpr);
        m_shadowRadius = -1;
    }
    const Look l = look(isEnabled(), m_hover);
    const QPointF centre(m_size / 2, m_size / 2);
    painter.translate(centre);
    painter.scale(l.scale, l.scale);
    painter.translate(-centre);

    const QPointF faceOrigin(-(ringReach + 1), -(ringReach + 1));
    if (l.shadowOpacity > 0) {
        // The shadow is recast only when the hover-driven radius changes, so a still circle reuses
        // it.
        if (m_shadowRadius != l.shadowRadius) {
            m_shadow = Shadow::cast(m_face, m_tint, l.shadowRadius);
            m_shadowRadius = l.shadowRadius;
        }
        painter.setOpacity(l.shadowOpacity);
        painter.drawImage(faceOrigin + m_shadow.origin, m_shadow.image);
        painter.setOpacity(1);
    }
    painter.drawImage(faceOrigin, m_face);
    // Just outside the disc, over the faint glow ring.
    const QRectF ring = QRectF(0, 0, m_size, m_size).adjusted(-focusGap, -focusGap, focusGap, focusGap);
    FocusRing::draw(painter, this, ring, ring.width() / 2);
}

#include "moc_ActionCircle.cpp"
