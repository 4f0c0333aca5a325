/*
 * A TextLabel that shows one symbol's glyph in the icon font at a fixed, measured size, and keeps
 * the symbol's name so that it can be read back.
 */
#include "ui/paint/SymbolImage.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Glyph.h"

SymbolImage::SymbolImage(const QString& symbol, qreal pointSize, const QColor& color, QWidget* parent)
    : TextLabel(Symbols::glyph(symbol), Glyph::font(pointSize), color, parent)
    , m_symbol(symbol)
{
    // A glyph never wraps.
    setLineLimit(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolImage::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    setText(Symbols::glyph(symbol));
}

#include "moc_SymbolImage.cpp"
