/*
 * Paints a fixed-size square tile: a rounded rectangle filled with the colour at 18 % opacity, and
 * the symbol drawn over it in the full colour.
 */
#include "removal/SymbolTile.h"

#include "ui/Glyph.h"
#include "ui/Shapes.h"
#include "ui/Theme.h"

#include <QPainter>

#include <cmath>

SymbolTile::SymbolTile(const QString& symbol, qreal symbolSize, const QColor& color, qreal side, qreal cornerRadius,
                       QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(color)
    , m_cornerRadius(cornerRadius)
{
    // Rounds the side up, so a fractional side such as 30.5 still gets the whole tile: 31 by 31
    // pixels.
    const int pixels = int(std::ceil(side));
    setFixedSize(pixels, pixels);
}

void SymbolTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::roundedRect(rect(), m_cornerRadius), Theme::withOpacity(m_color, 0.18));
    Glyph::draw(p, rect(), m_symbol, m_symbolSize, m_color);
}
