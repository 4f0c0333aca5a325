/*
 * A widget that fills its whole rectangle, as a rounded path of the given radius, with one colour;
 * changing the colour repaints it.
 */
#include "ui/containers/Panel.h"

#include "ui/paint/Shapes.h"

#include <QPainter>

Panel::Panel(const QColor& fill, qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_cornerRadius(cornerRadius)
{
}

void Panel::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::roundedRect(rect(), m_cornerRadius), m_fill);
}

#include "moc_Panel.cpp"
