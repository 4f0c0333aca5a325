#pragma once

#include <QColor>
#include <QString>

class QWidget;
class TextLabel;

// Small pieces the Privacy screen's tabs share.
namespace PrivacyParts {

// The Privacy module's tint.
QColor tint();
// A tab's "nothing found" line: centred, soft, with room around it.
QWidget* emptyText(const QString& text);
// The permission-style icon tile: the symbol on the tint at 25 %.
QWidget* permIcon(const QString& symbol);
// A footnote under a list, wrapped.
TextLabel* note(const QString& text, int size = 11);
// A card's title over its explanation.
QWidget* titled(const QString& title, const QString& text, int textSize = 12);

} // namespace PrivacyParts
