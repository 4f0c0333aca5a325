#pragma once

#include <QList>
#include <QString>

#include <optional>

// USB and Thunderbolt devices the kernel lists (/sys/bus/…/devices), without the
// buses, hubs' interfaces and host controllers themselves.
namespace Peripherals {

struct Device
{
    QString name;                 // what the device calls itself
    std::optional<QString> maker; // manufacturer or vendor
};

// USB devices in name order: root hubs (usbN) and interfaces (names with ":")
// are left out; devices without a product name too.
QList<Device> usb(const QString& root);

// Thunderbolt devices in name order, without the domains (domainN) and host
// routers (N-0).
QList<Device> thunderbolt(const QString& root);

} // namespace Peripherals
