/*
 * Draws one chip as a capsule: a tinted fill with dark text when selected, a faint fill with soft
 * text otherwise. It is sized from its label in the current font plus fixed insets, and takes
 * presses only inside the capsule shape.
 */
#include "ui/controls/Chip.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal chipHorizontalInset = 11;
constexpr qreal chipVerticalInset = 5;
} // namespace

Chip::Chip(const QString& label, const QColor& tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_tint(tint)
{
    AccessibleKit::describe<Chip>(&AccessibleButton::chip);
    setFont(Symbols::textFont(12, QFont::Normal));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
}

void Chip::setLabel(const QString& label)
{
    if (m_label == label)
        return;
    m_label = label;
    updateGeometry();
    update();
    AccessibleKit::nameChanged(this);
}

void Chip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    QFont weighted = font();
    // Selection makes the label demibold, which widens the text, so the size hint is refreshed for
    // the layout.
    weighted.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    setFont(weighted);
    updateGeometry();
    update();
    // Selection is announced to screen readers as a change of the checked state.
    QAccessible::State changed;
    changed.checked = true;
    AccessibleKit::stateChanged(this, changed);
}

void Chip::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QSize Chip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // For a label 40 wide in a font 15 high, the chip is 62 by 25.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_label) + 2 * chipHorizontalInset)),
                 int(std::ceil(metrics.height() + 2 * chipVerticalInset)));
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.fillPath(Shapes::capsule(rect()), m_selected ? Theme::withOpacity(m_tint, 0.90) : Theme::white(0.06));
    p.setPen(m_selected ? Theme::black(0.85) : Theme::softText());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
    FocusRing::draw(p, this, rect(), height() / 2.0);
}

bool Chip::hitButton(const QPoint& pos) const
{
    // Presses in the rounded-off corners fall outside the capsule and do not press the chip.
    return Shapes::capsule(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

#include "moc_Chip.cpp"
