/*
 * Draws keyboard focus rings inside a widget's rounded shape, in a colour carried as the palette's
 * highlight. draw() paints only when isShown() holds, which needs both the focus and the window's
 * record that the keyboard moved the focus. paint() draws the same ring whatever the focus. The
 * ring is two strokes inset from the shape's edge, so it needs no room outside the piece.
 */
#include "ui/paint/FocusRing.h"

#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace FocusRing {

namespace {

QPainterPath inset(const QRectF& rect, qreal radius, qreal by)
{
    // The radius shrinks by the same amount so the curves stay concentric, and it stops at 0.
    // Example: rect 0,0,40,20 with radius 10 inset by 1 gives 1,1,39,19 with radius 9.
    return Shapes::roundedRect(rect.adjusted(by, by, -by, -by), std::max<qreal>(radius - by, 0));
}

} // namespace

// The tint travels as the palette's highlight, which Qt hands down to every
// child widget, also to those made later.
void setTint(QWidget* widget, const QColor& tint)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Highlight, tint);
    widget->setPalette(palette);
}

QColor tint(const QWidget* widget)
{
    // Reads the Active group, so the ring keeps the same colour whatever the window's activation
    // state.
    return widget->palette().color(QPalette::Active, QPalette::Highlight);
}

void takeTabFocus(QWidget* widget)
{
    widget->setFocusPolicy(Qt::TabFocus);
}

bool isShown(const QWidget* widget)
{
    // Qt sets WA_KeyboardFocusChange on a window once its focus has moved by the keyboard.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void draw(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius)
{
    if (isShown(widget))
        paint(painter, widget, rect, radius);
}

void paint(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Full opacity even when the caller painted faded; save() and restore() put the caller's state
    // back afterwards.
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tint(widget), lineWidth));
    // The tint stroke is centred lineWidth / 2 inside the edge, so its outer side touches `rect`:
    // with lineWidth 2 it is inset by 1 and covers 0 to 2.
    painter.drawPath(inset(rect, radius, lineWidth / 2));
    painter.setPen(QPen(Theme::black(0.45), 1));
    // The 1-wide dark stroke is centred at lineWidth + 0.5, so it covers 2 to 3, just inside the
    // tint.
    painter.drawPath(inset(rect, radius, lineWidth + 0.5));
    painter.restore();
}

} // namespace FocusRing
