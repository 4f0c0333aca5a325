#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The ring every focusable piece of the kit draws while it has keyboard focus,
// in the tint of the module on screen. A screen hands its tint down once with
// setTint(); every piece inside it then rings in that colour.
//
// Kit pieces take focus by Tab only (takeTabFocus), so a click never leaves a
// ring behind and a key pressed after a click never lands on a button nobody
// can see is focused. Text fields take focus by a click as well. Like the
// platform's, the rings show once the keyboard moves the focus in a window
// (not for the focus a window gives its first piece when it opens); a text
// field rings whenever it has the focus, since that is where typing goes.
namespace FocusRing {

constexpr qreal lineWidth = 2;

// Sets the colour of the rings drawn by `widget` and every widget inside it.
void setTint(QWidget* widget, const QColor& tint);
// The colour of `widget`'s ring.
QColor tint(const QWidget* widget);

// Lets `widget` take keyboard focus by Tab (and Shift+Tab), not by a click.
void takeTabFocus(QWidget* widget);

// Whether `widget` shows its ring now: it has the focus, and the keyboard has
// moved the focus in its window.
bool isShown(const QWidget* widget);

// While `widget` shows its ring (isShown), rings the rounded rectangle `rect` (a
// capsule or a circle when `radius` is half its height) from the inside, so
// that the ring never needs room outside the piece: the tint, and within it a
// thin dark line that keeps it apart from a fill of a similar colour.
void draw(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius);
// The same ring whatever the focus, in `widget`'s ring colour (for a list that
// rings the row the keyboard is on while the list itself holds the focus).
void paint(QPainter& painter, const QWidget* widget, const QRectF& rect, qreal radius);

} // namespace FocusRing
