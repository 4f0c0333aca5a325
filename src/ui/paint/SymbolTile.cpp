/*
 * Draws a symbol on a filled rounded square. The static paint() serves both this widget's
 * paintEvent and other widgets that draw a tile among other things.
 */
#include "ui/paint/SymbolTile.h"

#include "ui/paint/Glyph.h"
#include "ui/paint/Shapes.h"

#include <QPainter>

#include <cmath>

SymbolTile::SymbolTile(const QString& symbol, qreal side, const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    // A fractional side rounds up, so the tile is never clipped: 27.5 gives 28.
    const int pixels = int(std::ceil(side));
    setFixedSize(pixels, pixels);
}

void SymbolTile::paint(QPainter& painter, const QRectF& tile, const QString& symbol, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Shapes::roundedRect(tile, look.cornerRadius), look.fill);
    // Restored before the glyph, so antialiasing applies only to the fill; Glyph::draw saves and
    // restores on its own.
    painter.restore();
    Glyph::draw(painter, tile, symbol, look.symbolSize, look.symbolColor);
}

void SymbolTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_symbol, m_look);
}

#include "moc_SymbolTile.cpp"
