/*
 * A graphics effect that reports bounds grown by a margin on every side and hands all painting to
 * a callback, so a widget can draw past its rectangle.
 */
#include "ui/paint/Overhang.h"

#include <QPainter>

Overhang::Overhang(qreal margin, Paint paint, QObject* parent)
    : QGraphicsEffect(parent)
    , m_margin(margin)
    , m_paint(std::move(paint))
{
}

void Overhang::setMargin(qreal margin)
{
    // updateBoundingRect() tells the view that the painted area changed; an equal margin skips it.
    if (margin == m_margin)
        return;
    m_margin = margin;
    updateBoundingRect();
}

QRectF Overhang::boundingRectFor(const QRectF& rect) const
{
    // Example: margin 10 turns 0,0,50,50 into -10,-10,70,70.
    return rect.adjusted(-m_margin, -m_margin, m_margin, m_margin);
}

void Overhang::draw(QPainter* painter)
{
    painter->save();
    // The hints apply to every callback, and save() and restore() keep them from leaking past it.
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_paint(*painter);
    painter->restore();
}

#include "moc_Overhang.cpp"
