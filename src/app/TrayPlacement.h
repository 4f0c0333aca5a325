#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray's popup panel opens: against the tray icon when the tray says
// where it is, else against the pointer (StatusNotifier trays report an empty
// icon geometry); below it when there is room, else above; always inside the
// available area of the screen that holds it.
namespace TrayPlacement {

constexpr int gap = 4;

// The point the panel hangs from, which also picks the screen: the icon's
// centre, or the pointer when the icon's place is unknown.
QPoint anchor(const QRect& icon, const QPoint& cursor);

// The panel's rectangle for an icon at `icon` (empty when unknown), the
// pointer at `cursor`, and `available`, the available geometry of the screen
// holding the anchor.
QRect popupRect(const QRect& icon, const QPoint& cursor, const QRect& available, const QSize& panel);

} // namespace TrayPlacement
