#pragma once

// Whether the system says it has no network at all (NetworkManager through
// QNetworkInformation, in the network module). False when no backend can tell or the
// module cannot be loaded. Main thread.
namespace NetworkReach {

bool isOffline();

} // namespace NetworkReach
