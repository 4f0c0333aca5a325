#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The system symbol names the screens use, mapped onto the Material Icons font, and
// the fonts the app draws with (Inter for text).
namespace Symbols {

// Registers Inter and Material Icons with the application's font database, once,
// where the system's font configuration lacks them; call it after the application
// object exists. Missing font files are skipped.
void loadFonts();

// The Material Icons name for a symbol name ("sparkles" → "auto_awesome");
// an unknown symbol gives "help_outline".
QString materialName(const QString& symbol);

// The glyph to draw with iconFont() for a symbol name (the icon's codepoint).
QString glyph(const QString& symbol);

// Every symbol name the table maps.
QStringList knownSymbols();

// Material Icons at `pixelSize`.
QFont iconFont(qreal pixelSize);

// Inter at `pixelSize` and weight.
QFont textFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// The system's fixed-width font at `pixelSize`.
QFont monoFont(qreal pixelSize);

} // namespace Symbols
