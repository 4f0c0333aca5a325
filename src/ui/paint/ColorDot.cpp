/*
 * Paints a circle of one colour that fills a fixed square widget; setColor repaints only when the
 * colour differs.
 */
#include "ui/paint/ColorDot.h"

#include <QPainter>

#include <cmath>

ColorDot::ColorDot(const QColor& color, qreal side, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    // Rounded up, so a side of 7.5 gives an 8 by 8 square.
    const int pixels = int(std::ceil(side));
    setFixedSize(pixels, pixels);
}

void ColorDot::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

#include "moc_ColorDot.cpp"
