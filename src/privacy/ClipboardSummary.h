#pragma once

#include <QString>

class QClipboard;
class QMimeData;

// What the clipboard holds, told without showing it. On X11 and Wayland copied
// text also stays in the primary selection (what a middle click pastes), so both
// are told and both are cleared.
namespace ClipboardSummary {

// The description of `clipboard` (none: an empty clipboard), followed by one of
// the primary selection when `selection` holds anything.
QString of(const QMimeData* clipboard, const QMimeData* selection = nullptr);

// The description of what `clipboard` holds now, in both its modes.
QString of(const QClipboard& clipboard);

// Empties the clipboard and, where the desktop has one, the primary selection.
void clear(QClipboard& clipboard);

// The number of user-perceived characters (grapheme clusters) in `text`.
qsizetype graphemes(const QString& text);

} // namespace ClipboardSummary
