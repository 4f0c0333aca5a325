#pragma once

#include <QString>

class QMimeData;

// What the clipboard holds, told without showing it.
namespace ClipboardSummary {

// The description of `data` (none: an empty clipboard).
QString of(const QMimeData* data);

// The number of user-perceived characters (grapheme clusters) in `text`.
qsizetype graphemes(const QString& text);

} // namespace ClipboardSummary
