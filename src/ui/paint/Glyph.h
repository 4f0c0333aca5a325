#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Symbol images drawn from the icon font.
namespace Glyph {

// The icon font draws its glyphs inside a margin of a sixth of the em square,
// where the platform's symbols at a given point size fill about that size; at
// 1.2 times the size they look the same.
constexpr qreal opticalScale = 1.2;

// The icon font for symbols shown at `pointSize`.
QFont font(qreal pointSize);

// The symbol `symbol` at `pointSize`, centred in `rect`, in `color`.
void draw(QPainter& painter, const QRectF& rect, const QString& symbol, qreal pointSize, const QColor& color);

} // namespace Glyph
