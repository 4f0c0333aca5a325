#pragma once

#include "privacy/PrivWiFi.h"
#include "privacy/PrivacyTools.h"

#include <QString>
#include <QSet>
#include <QStringList>

#include <variant>

// The Wi-Fi interface and its saved networks: networksetup where the system has
// it, NetworkManager (nmcli) otherwise. Blocking; any thread but the main one.
namespace WiFiScan {

extern const QString kNetworksetup; // "/usr/sbin/networksetup"
extern const QString kNmcli;        // "/usr/bin/nmcli"
extern const QString kNoInterface;  // PlatformWords::noWiFiInterface()

PrivWiFi scan(const PrivacyTools::Runner& run = PrivacyTools::runner());

// The two readers, chosen by scan().
PrivWiFi fromNetworksetup(const PrivacyTools::Runner& run);
PrivWiFi fromNetworkManager(const PrivacyTools::Runner& run);

// One line of nmcli's terse output split at its unescaped ":", "\:" and "\\"
// undone in each field.
QStringList terseFields(const QString& line);

// NetworkManager's profile type of a Wi-Fi network.
extern const QString kWirelessType; // "802-11-wireless"

// The UUIDs of the Wi-Fi profiles NetworkManager lists now, or the line saying why
// they cannot be known.
std::variant<QSet<QString>, QString> wirelessProfiles(const PrivacyTools::Runner& run);

} // namespace WiFiScan
