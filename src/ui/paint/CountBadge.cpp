/*
 * Paints a count in white on a capsule sized to the count's digits, which a screen reader reads as
 * its text. setCount resizes, repaints and tells listeners that the name changed; the fill fades
 * when the count is 0.
 */
#include "ui/paint/CountBadge.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/AccessibleText.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal badgeHorizontalInset = 7;
constexpr qreal badgeVerticalInset = 1.5;
}

CountBadge::CountBadge(qsizetype count, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_color(color)
{
    // The template registers the class only once, whatever the number of badges; a screen reader
    // then reads each badge through AccessibleText, whose name is the count as a number.
    AccessibleKit::describe<CountBadge>(&AccessibleText::make);
    setFont(Symbols::textFont(11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CountBadge::setCount(qsizetype count)
{
    m_count = count;
    updateGeometry();
    update();
    AccessibleKit::nameChanged(this);
}

QColor CountBadge::fillColor() const
{
    return Theme::withOpacity(m_color, m_count > 0 ? 0.35 : 0.12);
}

QSize CountBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal height = metrics.height() + 2 * badgeVerticalInset;
    const qreal width = metrics.horizontalAdvance(QString::number(m_count)) + 2 * badgeHorizontalInset;
    // The width never falls below the height, so a short count still gets a capsule at least as
    // wide as it is tall.
    return QSize(int(std::ceil(std::max(width, height))), int(std::ceil(height)));
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.fillPath(Shapes::capsule(rect()), fillColor());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
}

#include "moc_CountBadge.cpp"
