/*
 * Draws icon-font symbols. font() enlarges the requested size by opticalScale, and draw() centres
 * the symbol's glyph in a rect with that font.
 */
#include "ui/paint/Glyph.h"

#include "platform/desktop/Symbols.h"

#include <QPainter>

namespace Glyph {

QFont font(qreal pointSize)
{
    // Example: a symbol shown at 10 pt asks for the icon font at 12 pt.
    return Symbols::iconFont(pointSize * opticalScale);
}

void draw(QPainter& painter, const QRectF& rect, const QString& symbol, qreal pointSize, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pointSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, Symbols::glyph(symbol));
    painter.restore();
}

} // namespace Glyph
