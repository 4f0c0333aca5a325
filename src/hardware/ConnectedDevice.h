#pragma once

#include <QString>

#include <optional>

// A peripheral on USB, Thunderbolt or Bluetooth.
struct ConnectedDevice
{
    enum class Kind { usb, thunderbolt, bluetooth };

    QString name;
    Kind kind = Kind::usb;
    std::optional<QString> detail;  // USB: maker; Thunderbolt: vendor; Bluetooth: device type
    std::optional<QString> battery; // Bluetooth only: the levels ready to show

    // "USB", "Thunderbolt" or "Bluetooth".
    static QString rawValue(Kind kind);
    // The kind of exactly one of those texts.
    static std::optional<Kind> kindFromRaw(const QString& raw);

    // The kind's text, "|" and the name: one device of a kind and name per list.
    QString id() const;
    // The symbol drawn for it; a Bluetooth device's follows its type.
    QString icon() const;

    friend bool operator==(const ConnectedDevice&, const ConnectedDevice&) = default;
};
