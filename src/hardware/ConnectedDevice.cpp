/*
 * Maps device kinds to and from their texts and derives a device's id and symbol. USB and
 * Thunderbolt devices take a fixed symbol; a Bluetooth device's comes from the first keyword its
 * lowercased type contains, otherwise a generic wireless one.
 */
#include "hardware/ConnectedDevice.h"

#include <QStringList>

#include <array>
#include <utility>

QString ConnectedDevice::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::usb:
        return QStringLiteral("USB");
    case Kind::thunderbolt:
        return QStringLiteral("Thunderbolt");
    case Kind::bluetooth:
        return QStringLiteral("Bluetooth");
    }
    return {};
}

std::optional<ConnectedDevice::Kind> ConnectedDevice::kindFromRaw(const QString& raw)
{
    // Matching is exact and case-sensitive: "usb" gives nothing.
    for (const Kind kind : {Kind::usb, Kind::thunderbolt, Kind::bluetooth}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString ConnectedDevice::id() const
{
    // "USB|Keyboard" for a USB device named Keyboard.
    return rawValue(kind) + u'|' + name;
}

QString ConnectedDevice::icon() const
{
    if (kind == Kind::usb)
        return QStringLiteral("cable.connector");
    if (kind == Kind::thunderbolt)
        return QStringLiteral("bolt.horizontal.fill");

    // The first word the type contains decides, in this order.
    static const std::array<std::pair<QStringList, QString>, 5> rules = {{
        {{QStringLiteral("keyboard")}, QStringLiteral("keyboard")},
        {{QStringLiteral("mouse")}, QStringLiteral("computermouse")},
        {{QStringLiteral("trackpad")}, QStringLiteral("rectangle.and.hand.point.up.left")},
        {{QStringLiteral("headset"), QStringLiteral("headphone"), QStringLiteral("audio")},
         QStringLiteral("headphones")},
        {{QStringLiteral("game")}, QStringLiteral("gamecontroller")},
    }};
    // No type reads as empty text, which matches no word and falls through to the generic symbol.
    const QString type = detail.value_or(QString()).toLower();
    // Rules are tried in order, so "Gaming Keyboard" gets the keyboard symbol, not the game
    // controller.
    for (const auto& [words, symbol] : rules) {
        for (const QString& word : words) {
            if (type.contains(word))
                return symbol;
        }
    }
    return QStringLiteral("dot.radiowaves.left.and.right");
}
