#pragma once

#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <optional>

// The Wi-Fi interface and its saved networks.
struct PrivWiFi
{
    std::optional<QString> interface; // the device; none without a Wi-Fi device
    QStringList networks;             // saved names, in the tool's order
    std::optional<QString> current;   // the network joined now
    std::optional<QString> error;     // set instead of a list when it cannot be read
    // NetworkManager's Wi-Fi profiles: each name of `networks` with the UUID of
    // every 802-11-wireless profile of that name (networksetup names none).
    QMultiMap<QString, QString> profiles = {};

    friend bool operator==(const PrivWiFi&, const PrivWiFi&) = default;
};
