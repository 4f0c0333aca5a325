/*
 * Paints a list row's rounded background, with a fill and a one-pixel outline chosen from two
 * flags, selected and hovered. Hover is tracked from enter and leave events, which are then passed
 * on to ClickArea. A change of selection repaints the row and tells accessibility that the
 * selected state changed.
 */
#include "ui/lists/RowBackground.h"

#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Theme.h"

#include <QPainter>

RowBackground::RowBackground(const QColor& tint, bool selected, QWidget* parent)
    : ClickArea(parent)
    , m_tint(tint)
    , m_selected(selected)
{
    FocusRing::takeTabFocus(this);
}

void RowBackground::setSelected(bool selected)
{
    // Setting the same value returns early, so there is no repaint and no state-change notice.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    // The mask marks only which state changed, not its new value.
    changed.selected = true;
    AccessibleKit::stateChanged(this, changed);
}

void RowBackground::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QColor RowBackground::fillColor() const
{
    if (m_selected)
        return Theme::withOpacity(m_tint, 0.18);
    return Theme::white(m_hovered ? 0.07 : 0.035);
}

QColor RowBackground::strokeColor() const
{
    if (m_selected)
        return Theme::withOpacity(m_tint, 0.45);
    // An unselected row that is not hovered gets a stroke with zero alpha, so paintEvent draws it
    // with no pen.
    return Theme::white(m_hovered ? 0.08 : 0.0);
}

void RowBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fillColor());
    const QColor stroke = strokeColor();
    p.setPen(stroke.alpha() > 0 ? QPen(stroke, 1) : QPen(Qt::NoPen));
    // The half-pixel inset keeps the one-pixel stroke on whole pixels inside the widget's edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    FocusRing::draw(p, this, rect(), cornerRadius);
}

void RowBackground::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    ClickArea::enterEvent(event);
}

void RowBackground::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    ClickArea::leaveEvent(event);
}

#include "moc_RowBackground.cpp"
