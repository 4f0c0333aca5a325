/*
 * A line drawn by filling the contents rectangle with one colour. Its fixed size across the line
 * is the thickness plus the inset on both sides, and it is recomputed whenever the inset changes.
 * For example, a 1-point line with 4 points above and below is 9 points high.
 */
#include "ui/containers/Divider.h"

#include <QPainter>

Divider::Divider(Qt::Orientation orientation, const QColor& color, int thickness, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_color(color)
    , m_thickness(thickness)
{
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    fitThickness();
}

void Divider::setInset(const QMargins& inset)
{
    setContentsMargins(inset);
    fitThickness();
}

void Divider::fitThickness()
{
    const QMargins inset = contentsMargins();
    if (m_orientation == Qt::Horizontal)
        setFixedHeight(m_thickness + inset.top() + inset.bottom());
    else
        setFixedWidth(m_thickness + inset.left() + inset.right());
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(contentsRect(), m_color);
}

#include "moc_Divider.cpp"
