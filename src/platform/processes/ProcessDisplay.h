#pragma once

#include "platform/processes/XConnection.h"

#include <QString>

#include <optional>

// The X display a process draws on, as its own environment names it: Brimstack may
// run on another display than the application it asks (a nested X server, a VNC
// session, a second seat, an ssh forward), and only the application's DISPLAY
// reaches its windows. Under Wayland with XWayland, its DISPLAY names XWayland.
namespace ProcessDisplay {

// DISPLAY and the authority file (XAUTHORITY, else ~/.Xauthority of its HOME) in
// the environment process `pid` started with; a name empty when it has no DISPLAY
// (a service, a Wayland application: it has no X window). Nothing when its
// environment cannot be read whole (another user's, gone, or cut at its bound):
// whether it has a display is unknown.
std::optional<XDisplay> of(int pid, const QString& procRoot = QStringLiteral("/proc"));

} // namespace ProcessDisplay
