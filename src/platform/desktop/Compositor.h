#pragma once

#include <QString>

// Whether the desktop composites windows, so that a translucent window shows
// what lies under it. No public Qt call tells: on X11 a compositing manager
// owns the selection _NET_WM_CM_S<screen>, asked through Qt's own xcb
// connection; Wayland always composites; any other platform (offscreen,
// minimal) is treated as not compositing.
namespace Compositor {

bool isActive();

// The X screen number a DISPLAY value names (":1.2" gives 2); 0 when it names none.
int screenNumber(const QString& display);

} // namespace Compositor
