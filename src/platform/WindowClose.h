#pragma once

#include <QString>

// Closing an application's windows as the desktop's close button does, the request
// that lets it save its state or ask to save documents before it quits. On X the
// window manager is asked (_NET_CLOSE_WINDOW), which sends the window the
// WM_DELETE_WINDOW message; with no window manager that supports it, the message is
// sent to the window directly. The windows are the top-level ones whose _NET_WM_PID
// is the process (and whose WM_CLIENT_MACHINE, when set, is this machine). Only
// windows that take WM_DELETE_WINDOW are asked: a window manager destroys the others.
namespace WindowClose {

// Asks every top-level window of process `pid` on the X display `display` (a DISPLAY
// value) that takes WM_DELETE_WINDOW to close; the number of windows asked. 0 when
// the display cannot be reached or the process has no window there that can be
// asked. Blocking: a few round trips to the X server on a connection of its own,
// any thread.
int askToClose(int pid, const QString& display);

// The number of top-level windows of process `pid` on `display` that are still
// shown: mapped, or minimised. 0 when the display cannot be reached. Blocking, as
// askToClose.
int shownWindows(int pid, const QString& display);

} // namespace WindowClose
