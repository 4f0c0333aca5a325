#pragma once

class QDBusConnection;

// Whether the system says it has no network at all: NetworkManager's state on the
// system bus (`bus`) is disconnected or disconnecting. False when nothing answers
// within two seconds. Blocks on its call: any thread but the main one.
namespace NetworkReach {

bool isOffline();
bool isOffline(const QDBusConnection& bus);

} // namespace NetworkReach
