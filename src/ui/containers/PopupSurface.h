#pragma once

#include <QColor>

class QMenu;
class QPainter;
class QWidget;

// The surface of every popup the kit opens (menus, the tray's panel). With a
// compositing manager a popup may be translucent, with rounded corners; without
// one, translucent pixels reach the screen as black, and a menu shows as a dark
// square, so popups are opaque there. The decision is made here, once, for all.
namespace PopupSurface {

// The popups' colour, under white text.
QColor fill();

// True when popups may be translucent: the desktop composites.
bool mayBeTranslucent();

// Sets `popup` up before it is first shown: translucent or opaque.
void prepare(QWidget* popup, bool translucent = mayBeTranslucent());
bool isTranslucent(const QWidget* popup);

// Paints a prepared popup's background: a rounded panel of `color` when it is
// translucent, its whole rectangle otherwise.
void paintBackground(QPainter& painter, const QWidget* popup, const QColor& color, qreal radius);

// A menu on that surface: opaque without a compositor, slightly translucent
// with one.
QMenu* menu(QWidget* parent, bool translucent = mayBeTranslucent());

} // namespace PopupSurface
