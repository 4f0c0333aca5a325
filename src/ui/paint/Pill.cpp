/*
 * A capsule-shaped label: a translucent fill and an outline in one colour, with the text in that
 * colour centred on top. Its size comes from the text plus fixed insets and is kept as is.
 */
#include "ui/paint/Pill.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/AccessibleText.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal pillHorizontalInset = 7;
constexpr qreal pillVerticalInset = 2;
}

Pill::Pill(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    // Registers AccessibleText as the accessible description for Pill widgets.
    AccessibleKit::describe<Pill>(&AccessibleText::make);
    setFont(Symbols::textFont(10, QFont::DemiBold));
    // Fixed on both axes, so layouts give the pill exactly its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setText(const QString& text)
{
    m_text = text;
    // A new text changes the width the pill asks for.
    updateGeometry();
    update();
    // Announces the new name to assistive technology.
    AccessibleKit::nameChanged(this);
}

void Pill::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize Pill::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Example: text 40 wide in a font 13 high gives 40 + 14 = 54 by 13 + 4 = 17.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * pillHorizontalInset)),
                 int(std::ceil(metrics.height() + 2 * pillVerticalInset)));
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Inset by half the 0.8 pen width, so the outline stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    // The outline is the colour at 60 % opacity and the fill at 25 %; the text uses the full
    // colour.
    p.setPen(QPen(Theme::withOpacity(m_color, 0.60), 0.8));
    p.setBrush(Theme::withOpacity(m_color, 0.25));
    p.drawPath(Shapes::capsule(frame));
    p.setPen(m_color);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

#include "moc_Pill.cpp"
