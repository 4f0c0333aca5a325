/*
 * A flat button that draws only its title. The title is white while hovered or pressed and in the
 * button's own colour otherwise. The button has a fixed size: the text's measured width and
 * height, rounded up.
 */
#include "ui/TextButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TextButton::TextButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setText(title);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // paintEvent reads the hover state from m_hovered, which enterEvent and leaveEvent set.
    p.setPen(m_hovered || isDown() ? QColor(Qt::white) : m_color);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void TextButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    // Calling the base class as well keeps QAbstractButton's own handling of entering and leaving.
    QAbstractButton::enterEvent(event);
}

void TextButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
