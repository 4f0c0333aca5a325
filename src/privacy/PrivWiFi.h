#pragma once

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

    friend bool operator==(const PrivWiFi&, const PrivWiFi&) = default;
};
