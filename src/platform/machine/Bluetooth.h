#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <optional>

// Connected Bluetooth devices as BlueZ publishes them on the system bus
// (org.bluez: Device1 with Connected true, its Battery1 level).
namespace Bluetooth {

struct Device
{
    QString name;                   // the alias the user sees
    std::optional<QString> type;    // "Keyboard", "Headphones", … from the device's icon name
    std::optional<int> batteryPercent;
};

// Connected devices in object-path order; empty when BlueZ does not answer on `bus`
// within a few seconds.
QList<Device> connectedDevices(const QDBusConnection& bus);

// A readable type for a freedesktop icon name ("input-keyboard" → "Keyboard");
// the name itself when it is not one BlueZ uses for a kind of device.
QString typeOfIcon(const QString& icon);

} // namespace Bluetooth
