/*
 * Paints the kit's check box as a single symbol (square, ticked square or minus square), white
 * when on or mixed and faint otherwise, and reports each change of on or mixed to screen readers.
 */
#include "ui/controls/CheckBox.h"

#include "ui/controls/AccessibleCheck.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal checkSymbolSize = 16;
}

CheckBox::CheckBox(bool on, bool mixed, QWidget* parent)
    : QAbstractButton(parent)
    , m_on(on)
    , m_mixed(mixed)
{
    AccessibleKit::describe<CheckBox>(&AccessibleCheck::make);
    setFixedSize(sizeHint());
    FocusRing::takeTabFocus(this);
}

void CheckBox::setOn(bool on)
{
    // Setting the value it already has does nothing: no repaint and no accessibility event.
    if (on == m_on)
        return;
    m_on = on;
    update();
    checkChanged();
}

void CheckBox::setMixed(bool mixed)
{
    if (mixed == m_mixed)
        return;
    m_mixed = mixed;
    update();
    checkChanged();
}

void CheckBox::checkChanged()
{
    // Only the flagged fields of `changed` are announced; both are flagged because either setter
    // can change what AccessibleCheck::showTick reports.
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    AccessibleKit::stateChanged(this, changed);
}

QString CheckBox::symbol() const
{
    if (m_mixed)
        return QStringLiteral("minus.square.fill");
    return m_on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

QColor CheckBox::symbolColor() const
{
    return (m_on || m_mixed) ? Theme::white() : Theme::faintText();
}

QSize CheckBox::sizeHint() const
{
    // The side is the symbol size after the glyph's optical scale, rounded up so the glyph is
    // never clipped.
    const int side = int(std::ceil(checkSymbolSize * Glyph::opticalScale));
    return QSize(side, side);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Glyph::draw(painter, rect(), symbol(), checkSymbolSize, symbolColor());
    FocusRing::draw(painter, this, rect(), 5);
}

#include "moc_CheckBox.cpp"
