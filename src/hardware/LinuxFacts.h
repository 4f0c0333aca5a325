#pragma once

#include "hardware/BatteryInfo.h"
#include "hardware/ConnectedDevice.h"
#include "hardware/MacInfo.h"
#include "hardware/StorageHealth.h"
#include "platform/BlockDevices.h"
#include "platform/Bluetooth.h"
#include "platform/MachineFacts.h"
#include "platform/Peripherals.h"
#include "platform/PowerSupplies.h"

#include <QList>

#include <optional>

// The kernel's own facts folded into the records the macOS tools would fill.
namespace LinuxFacts {

// `info` with the product names, processor and memory the kernel reports; a
// fact the kernel does not have leaves the field as it is.
MacInfo applyMachine(MacInfo info, const MachineFacts& facts);

// The battery reading; nothing when neither a design capacity nor a charge is known.
std::optional<BatteryInfo> battery(const PowerSupplies::Battery& supply, bool mainsOnline);

// `health` with the volume's names and space ("/" when it has no label).
void applyVolume(StorageHealth& health, const BlockDevices::Volume& volume);
// `health` with the drive's model, size, kind and TRIM where still unknown.
void applyDrive(StorageHealth& health, const BlockDevices::Drive& drive);

// USB devices first, then Thunderbolt, then Bluetooth, one per kind and name.
QList<ConnectedDevice> devices(const QList<Peripherals::Device>& usb, const QList<Peripherals::Device>& thunderbolt,
                               const QList<Bluetooth::Device>& bluetooth);

} // namespace LinuxFacts
