/*
 * Maps readings from the kernel's interfaces onto the records the hardware screen shows: power
 * supplies, block devices, UDisks SMART data, thermal zones, peripherals and Bluetooth. Each
 * function only converts its arguments. The apply functions fill or overwrite fields of an
 * existing record, while battery, thermal and devices build a fresh value. A fact that is absent
 * leaves the target field as it was.
 */
#include "hardware/LinuxFacts.h"

#include "hardware/BatteryReport.h"
#include "hardware/DeviceList.h"
#include "util/Lenient.h"
#include "util/Text.h"

#include <algorithm>

namespace LinuxFacts {

namespace {

// The kernel's own percentage wins; otherwise the charge is worked out from the current and full
// capacities.
std::optional<qint64> chargeOf(const PowerSupplies::Battery& supply)
{
    if (supply.capacityPercent)
        return supply.capacityPercent;
    // A full capacity under 1 would divide by zero, so no charge is derived from it.
    if (!supply.nowMah || !supply.fullMah || *supply.fullMah < 1)
        return std::nullopt;
    // For example, 2500 of 5000 mAh gives 50.
    return Lenient::rounded(double(*supply.nowMah) / double(*supply.fullMah) * 100.0);
}

} // namespace

MacInfo applyMachine(MacInfo info, const MachineFacts& facts)
{
    // A known model name replaces the default. The identifier and processor below are filled in
    // only when nothing has set them before.
    if (facts.modelName)
        info.modelName = *facts.modelName;
    if (info.modelIdentifier.isEmpty() && facts.modelIdentifier)
        info.modelIdentifier = *facts.modelIdentifier;
    if (info.chip.isEmpty() && facts.processor)
        info.chip = *facts.processor;
    if (facts.processorCount > 0)
        info.cores = QString::number(facts.processorCount) + QStringLiteral(" cores");
    // A value larger than qint64 can hold is left out rather than wrapped to a negative size.
    if (facts.memoryBytes && *facts.memoryBytes <= quint64(std::numeric_limits<qint64>::max()))
        info.memory = formatBytes(qint64(*facts.memoryBytes));
    return info;
}

std::optional<BatteryInfo> battery(const PowerSupplies::Battery& supply,
                                   const std::optional<PowerSupplies::Adapter>& adapter)
{
    const qint64 design = supply.designMah.value_or(0);
    const std::optional<qint64> charge = chargeOf(supply);
    // A supply with neither a positive design capacity nor a positive charge is treated as no
    // battery at all.
    if (design <= 0 && charge.value_or(0) <= 0)
        return std::nullopt;

    BatteryInfo info;
    info.designCapacity = design;
    info.fullChargeCapacity = supply.fullMah;
    if (charge)
        info.chargePercent = int(std::clamp<qint64>(*charge, 0, 100));
    info.cycleCount = supply.cycleCount.value_or(0);
    // Any other status text leaves both flags false.
    info.isCharging = supply.status == QStringLiteral("Charging");
    info.fullyCharged = supply.status == QStringLiteral("Full");
    info.pluggedIn = adapter.has_value();
    if (adapter)
        info.adapterWatts = adapter->watts;
    // A temperature of exactly 0 is taken as no reading.
    if (supply.temperatureC && *supply.temperatureC != 0)
        info.temperatureC = supply.temperatureC;
    info.voltage = supply.voltage;
    // Time to full counts while charging and time to empty otherwise; minutesInRange decides which
    // values are kept.
    info.minutesRemaining =
        BatteryReport::minutesInRange(info.isCharging ? supply.minutesToFull : supply.minutesToEmpty);
    return info;
}

void applyVolume(StorageHealth& health, const BlockDevices::Volume& volume)
{
    health.volumeName = BlockDevices::startupVolumeName(volume);
    health.device = volume.device;
    health.fileSystem = volume.fileSystem;
}

void applyDrive(StorageHealth& health, const BlockDevices::Drive& drive)
{
    // Only fields that are still empty are taken from the drive, so facts set earlier win.
    if (!health.model)
        health.model = drive.model;
    if (!health.capacity)
        health.capacity = drive.capacity;
    if (!health.solidState)
        health.solidState = drive.solidState;
    if (!health.trim)
        health.trim = drive.trim;
    if (!health.internalDisk)
        health.internalDisk = drive.internal;
}

void applySmart(StorageHealth& health, const std::optional<UDisks::Smart>& smart)
{
    const auto verdict = [](bool failing) { return failing ? QStringLiteral("Failing") : QStringLiteral("Verified"); };
    // A SMART record with no ATA verdict counts as not supported, the same as no record at all.
    if (smart && smart->ataFailing)
        health.smart = verdict(*smart->ataFailing);
    else
        health.smart = QStringLiteral("Not supported");
    // Any NVMe warning makes the drive read Failing, and an empty list reads Verified. Without a
    // list, nvmeSmart is left as it was.
    if (smart && smart->nvmeWarnings)
        health.nvmeSmart = verdict(!smart->nvmeWarnings->isEmpty());
}

ThermalState thermal(const QList<ThermalZones::Zone>& zones)
{
    // With a passive trip at 80 000 m°C, a zone at 72 000 is fair and one at 85 000 is serious. A
    // zone with no passive trip stays nominal until it reaches its critical trip.
    constexpr qint64 margin = 10'000; // m°C
    std::optional<ThermalState> worst;
    for (const ThermalZones::Zone& zone : zones) {
        ThermalState state = ThermalState::nominal;
        if (zone.critical && zone.milliCelsius >= *zone.critical)
            state = ThermalState::critical;
        else if (zone.passive && zone.milliCelsius >= *zone.passive)
            state = ThermalState::serious;
        else if (zone.passive && zone.milliCelsius >= *zone.passive - margin)
            state = ThermalState::fair;
        // States are compared by their enum values, so the one declared later counts as worse.
        if (!worst || int(state) > int(*worst))
            worst = state;
    }
    // No zone at all gives unknown rather than nominal.
    return worst.value_or(ThermalState::unknown);
}

QList<ConnectedDevice> devices(const QList<Peripherals::Device>& usb, const QList<Peripherals::Device>& thunderbolt,
                               const QList<Bluetooth::Device>& bluetooth)
{
    DeviceList list;
    for (const Peripherals::Device& device : usb) {
        // USB devices with "hub" in their name, in any case, are left out.
        if (!device.name.contains(QStringLiteral("hub"), Qt::CaseInsensitive))
            list.add({device.name, ConnectedDevice::Kind::usb, device.maker, std::nullopt});
    }
    for (const Peripherals::Device& device : thunderbolt)
        list.add({device.name, ConnectedDevice::Kind::thunderbolt, device.maker, std::nullopt});
    for (const Bluetooth::Device& device : bluetooth) {
        std::optional<QString> level;
        if (device.batteryPercent)
            level = QString::number(*device.batteryPercent) + u'%';
        list.add({device.name, ConnectedDevice::Kind::bluetooth, device.type, level});
    }
    return list.devices();
}

} // namespace LinuxFacts
