#pragma once

#include "platform/processes/XConnection.h"

#include <QList>
#include <QString>

#include <cstdint>

#include <optional>

// Closing an application's windows as the desktop's close button does, the request
// that lets it save its state or ask to save documents before it quits. On X the
// window manager is asked (_NET_CLOSE_WINDOW), which sends the window the
// WM_DELETE_WINDOW message; with no window manager that supports it, the message is
// sent to the window directly.
//
// A process's windows are the top-level clients that it made: the window manager's
// client list; under a manager that keeps none (twm), the windows that carry
// WM_STATE, on the root or in a manager's frame, as the ICCCM finds them; with no
// manager at all, the root's mapped children. Which client made a window
// the X server itself knows from the client's socket, and tells through the X
// Resource extension, whatever the window says of itself (Tk and some older toolkits
// set no _NET_WM_PID; a sandboxed application sets the pid it has inside the
// sandbox). Only where the server has no such extension, or is reached over TCP
// (through an ssh forward it sees the forwarder as the maker of every window), is
// _NET_WM_PID read (with WM_CLIENT_MACHINE, when set, naming this machine).
//
// A window is shown unless it is withdrawn: under a window manager, WM_STATE Normal
// or Iconic, mapped or not (a manager may unmap the windows of another workspace and
// leave them Normal, or mark them Iconic); with none, where nothing sets WM_STATE,
// mapped. Only shown windows that take WM_DELETE_WINDOW are asked: a window manager
// destroys the others, and a hidden one shows nothing to the person who asked.
//
// Every conversation with a display ends by a deadline (XConnection) that
// `deadlines` keeps: a display that does not answer in time tells nothing, and
// neither does a search for windows cut short by its bounds where the process's
// windows may be. Both read as unknown, never as "no window".
namespace WindowClose {

// Asks every shown top-level window of process `pid` on the X display `display`
// that takes WM_DELETE_WINDOW to close; the windows asked. None when the process has
// no window there that can be asked, or no display is named (a Wayland session, a
// service): nothing can be asked then. Nothing when the display named cannot be
// reached (its server refuses more clients, or restarted), did not answer in time,
// or the search for the process's windows was cut short: whether it shows a window
// is unknown, and reading that as none would end an application with its work
// unsaved. Blocking, for XConnection::conversationLimit at most, any thread.
std::optional<QList<uint32_t>> askToClose(int pid, const XDisplay& display, DisplayDeadlines& deadlines);

// The number of top-level windows of process `pid` on `display` that are still
// shown. Nothing when that cannot be told, as askToClose. Blocking, as askToClose.
std::optional<int> shownWindows(int pid, const XDisplay& display, DisplayDeadlines& deadlines);

// Whether the windows of process `pid` are gone, as seen on `display`: each of
// `asked` destroyed or withdrawn, and a search that went through every window finds
// no other shown window of the process. Nothing when that cannot be seen (the
// display does not answer in time, the search was cut short). Blocking, as
// askToClose.
std::optional<bool> windowsGone(int pid, const XDisplay& display, const QList<uint32_t>& asked,
                                DisplayDeadlines& deadlines);

} // namespace WindowClose
