/*
 * Draws a fixed 26-pixel round symbol button whose tooltip doubles as its help text. Under the
 * pointer it paints a faint disc and brightens the symbol. Clicks count only inside the inscribed
 * circle. Changing the symbol or the help notifies accessibility that the name changed.
 */
#include "ui/controls/IconButton.h"

#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int side = 26;
constexpr qreal iconSymbolSize = 12;
} // namespace

IconButton::IconButton(const QString& symbol, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    AccessibleKit::describe<IconButton>(&AccessibleButton::iconButton);
    setToolTip(help);
    setFixedSize(side, side);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
}

void IconButton::setSymbol(const QString& symbol)
{
    // Setting the same symbol again causes no repaint and no name notification.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
    // A chevron without help text is named by the way it points.
    AccessibleKit::nameChanged(this);
}

void IconButton::setHelp(const QString& help)
{
    setToolTip(help);
    AccessibleKit::nameChanged(this);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::white(0.16));
        // The ellipse fills the square widget, so it is a full circle.
        p.drawEllipse(QRectF(rect()));
    }
    Glyph::draw(p, rect(), m_symbol, iconSymbolSize, m_hovered ? Theme::white() : Theme::softText());
    FocusRing::draw(p, this, rect(), side / 2.0);
}

void IconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool IconButton::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    // Example: pos (0,0) gives d = (-12.5, -12.5), a distance of about 17.7, which is more than
    // 13, so the click misses. Corner pixels fall outside the circle.
    return std::hypot(d.x(), d.y()) <= side / 2.0;
}

#include "moc_IconButton.cpp"
