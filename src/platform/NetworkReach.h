#pragma once

// Whether the system says it has no network at all (NetworkManager through
// QNetworkInformation). False when no backend can tell. Main thread.
namespace NetworkReach {

bool isOffline();

} // namespace NetworkReach
