/*
 * Draws one figure of the popup: a title and a figure on one row, with a tinted bar underneath.
 * setValue and setText repaint only when the value actually changes. Screen readers get an
 * AccessibleGauge that reads value() and text() through the registered factory. The figure's
 * digits are drawn in equal-width cells, so a changing number does not jitter. The height is the
 * taller of the two fonts' lines, plus the row spacing, plus the bar.
 */
#include "monitor/Meter.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/AccessibleGauge.h"
#include "ui/charts/FillBar.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace {

QFont titleFont() { return Symbols::textFont(12, QFont::Medium); }
QFont figureFont() { return Symbols::textFont(11); }
constexpr qreal meterRowSpacing = 4;

// Cell width for drawMonospacedDigits; scans '0' to '9' in the current font.
qreal widestDigit(const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// Draws `text` ending at `right`, every digit in a cell of the widest digit, so
// that figures keep their place as they change.
void drawMonospacedDigits(QPainter& painter, const QString& text, qreal right, qreal baseline)
{
    // Two passes: the first sums the widths so the text can end exactly at `right`, and the second
    // draws each character. A digit is centred in its cell, so with a 7-wide cell a 4-wide '1' is
    // inset by 1.5.
    const QFontMetricsF metrics(painter.font());
    const qreal cell = widestDigit(metrics);
    const auto advance = [&](QChar c) { return c.isDigit() ? cell : metrics.horizontalAdvance(c); };
    qreal width = 0;
    for (const QChar c : text)
        width += advance(c);
    qreal x = right - width;
    for (const QChar c : text) {
        const qreal inset = c.isDigit() ? (cell - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(QPointF(x + inset, baseline), QString(c));
        x += advance(c);
    }
}

} // namespace

Meter::Meter(const QString& title, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_tint(tint)
{
    // The lambdas may cast to Meter only because this factory is registered for the Meter type.
    AccessibleKit::describe<Meter>([](QWidget* widget) -> QAccessibleInterface* {
        return new AccessibleGauge(
            widget, [](const QWidget* meter) { return static_cast<const Meter*>(meter)->value(); },
            [](const QWidget* meter) { return static_cast<const Meter*>(meter)->text(); });
    });
    // Read when a reader comes to it: a live figure tells no change as it moves.
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Meter::setValue(double value)
{
    // Exact comparison, so an unchanged value skips a repaint; a NaN never equals itself, so each
    // NaN value still repaints.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void Meter::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

qreal Meter::rowHeight() const
{
    // The taller of the two fonts sets the row, so neither text is clipped.
    return qMax(QFontMetricsF(titleFont()).height(), QFontMetricsF(figureFont()).height());
}

QSize Meter::sizeHint() const
{
    // For example, a 15-point row plus 4 plus the 6-point bar gives 25, rounded up. The 200 width
    // is only a preference, since the Expanding policy lets the meter widen.
    return QSize(200, qCeil(rowHeight() + meterRowSpacing + barHeight));
}

QSize Meter::minimumSizeHint() const
{
    // A minimum width of 0 lets the column squeeze the meter, while its height stays fixed.
    return QSize(0, sizeHint().height());
}

void Meter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal row = rowHeight();
    drawText(painter, row);
    drawBar(painter, QRectF(0, row + meterRowSpacing, width(), barHeight));
}

void Meter::drawText(QPainter& painter, qreal rowHeight) const
{
    // Both texts sit on one baseline, centred in the row like a row of labels.
    const QFontMetricsF title(titleFont());
    // Centres the title's line box in the row; the figure is drawn on the same baseline, even
    // though its font is smaller.
    const qreal baseline = (rowHeight - title.height()) / 2 + title.ascent();
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    painter.drawText(QPointF(0, baseline), m_title);
    painter.setFont(figureFont());
    painter.setPen(Theme::softText());
    drawMonospacedDigits(painter, m_text, width(), baseline);
}

void Meter::drawBar(QPainter& painter, const QRectF& bar) const
{
    // NaN shows only the stub, and other values are clamped to between 0.02 and 1. For example, 0
    // draws a 2% stub, 1.3 draws a full bar, and 0.5 on a 252-wide bar fills 126.
    const double fill = std::isnan(m_value) ? minimumFill : qBound(minimumFill, m_value, 1.0);
    FillBar::paint(painter, bar, bar.width() * fill, m_tint, Theme::white(0.10));
}

#include "moc_Meter.cpp"
