#pragma once

#include "hardware/BatteryInfo.h"
#include "hardware/ConnectedDevice.h"
#include "hardware/MacInfo.h"
#include "hardware/StorageHealth.h"
#include "hardware/ThermalState.h"
#include "platform/machine/BlockDevices.h"
#include "platform/machine/Bluetooth.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/Peripherals.h"
#include "platform/machine/PowerSupplies.h"
#include "platform/machine/ThermalZones.h"
#include "platform/machine/UDisks.h"

#include <QList>

#include <optional>

// The kernel's own facts folded into the records the macOS tools would fill.
namespace LinuxFacts {

// `info` with the product names, processor and memory the kernel reports; a
// fact the kernel does not have leaves the field as it is.
MacInfo applyMachine(MacInfo info, const MachineFacts& facts);

// The battery reading, plugged in while `adapter` is connected; nothing when neither
// a design capacity nor a charge is known.
std::optional<BatteryInfo> battery(const PowerSupplies::Battery& supply,
                                   const std::optional<PowerSupplies::Adapter>& adapter);

// `health` with the volume's names and space ("/" when it has no label).
void applyVolume(StorageHealth& health, const BlockDevices::Volume& volume);
// `health` with the drive's model, size, kind, TRIM and whether it is internal,
// where still unknown.
void applyDrive(StorageHealth& health, const BlockDevices::Drive& drive);

// `health` with the SMART verdict UDisks2 gave: an ATA drive's in `smart`, an NVMe
// drive's in `nvmeSmart` ("Verified" or "Failing"); `smart` reads "Not supported"
// where there is none.
void applySmart(StorageHealth& health, const std::optional<UDisks::Smart>& smart);

// The worst state of the zones: nominal more than 10 °C below a zone's passive trip,
// fair within 10 °C of it, serious past it, critical past its critical trip;
// unknown without a zone.
ThermalState thermal(const QList<ThermalZones::Zone>& zones);

// USB devices first, then Thunderbolt, then Bluetooth, one per kind and name.
QList<ConnectedDevice> devices(const QList<Peripherals::Device>& usb, const QList<Peripherals::Device>& thunderbolt,
                               const QList<Bluetooth::Device>& bluetooth);

} // namespace LinuxFacts
