#pragma once

#include <QList>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

// Which process made a window, as the X server knows it: the X Resource extension
// (version 1.2) names the process of a client from the credentials of its local
// socket, whatever the client's windows say of themselves. libxcb-res is opened the
// first time it is needed, not at start.
namespace WindowCreators {

// The process id of the client that made each of `windows` (at most 4096), in their
// order: 0 for a window whose client the server cannot tell (one connected over the
// network, or gone), -1 for one it did not answer for (the connection broke, or it
// sent an error), which tells nothing either way. Nothing when the server has no X
// Resource extension 1.2 or libxcb-res cannot be loaded. Blocking: one round trip,
// pipelined, any thread.
std::optional<QList<int>> of(xcb_connection_t* connection, const QList<uint32_t>& windows);

} // namespace WindowCreators
