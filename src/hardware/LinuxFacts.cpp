#include "hardware/LinuxFacts.h"

#include "hardware/BatteryReport.h"
#include "hardware/DeviceList.h"
#include "util/Lenient.h"
#include "util/Text.h"

#include <algorithm>

namespace LinuxFacts {

namespace {

std::optional<qint64> chargeOf(const PowerSupplies::Battery& supply)
{
    if (supply.capacityPercent)
        return supply.capacityPercent;
    if (!supply.nowMah || !supply.fullMah || *supply.fullMah < 1)
        return std::nullopt;
    return Lenient::rounded(double(*supply.nowMah) / double(*supply.fullMah) * 100.0);
}

} // namespace

MacInfo applyMachine(MacInfo info, const MachineFacts& facts)
{
    if (facts.modelName)
        info.modelName = *facts.modelName;
    if (info.modelIdentifier.isEmpty() && facts.modelIdentifier)
        info.modelIdentifier = *facts.modelIdentifier;
    if (info.chip.isEmpty() && facts.processor)
        info.chip = *facts.processor;
    if (facts.processorCount > 0)
        info.cores = QString::number(facts.processorCount) + QStringLiteral(" cores");
    if (facts.memoryBytes && *facts.memoryBytes <= quint64(std::numeric_limits<qint64>::max()))
        info.memory = formatBytes(qint64(*facts.memoryBytes));
    return info;
}

std::optional<BatteryInfo> battery(const PowerSupplies::Battery& supply, bool mainsOnline)
{
    const qint64 design = supply.designMah.value_or(0);
    const std::optional<qint64> charge = chargeOf(supply);
    if (design <= 0 && charge.value_or(0) <= 0)
        return std::nullopt;

    BatteryInfo info;
    info.designCapacity = design;
    info.fullChargeCapacity = supply.fullMah;
    if (charge)
        info.chargePercent = int(std::clamp<qint64>(*charge, 0, 100));
    info.cycleCount = supply.cycleCount.value_or(0);
    info.isCharging = supply.status == QStringLiteral("Charging");
    info.fullyCharged = supply.status == QStringLiteral("Full");
    info.pluggedIn = mainsOnline;
    if (supply.temperatureC && *supply.temperatureC != 0)
        info.temperatureC = supply.temperatureC;
    info.voltage = supply.voltage;
    info.minutesRemaining =
        BatteryReport::minutesInRange(info.isCharging ? supply.minutesToFull : supply.minutesToEmpty);
    return info;
}

void applyVolume(StorageHealth& health, const BlockDevices::Volume& volume)
{
    health.volumeName = volume.name.isEmpty() ? QStringLiteral("/") : volume.name;
    health.device = volume.device;
    health.fileSystem = volume.fileSystem;
}

void applyDrive(StorageHealth& health, const BlockDevices::Drive& drive)
{
    if (!health.model)
        health.model = drive.model;
    if (!health.capacity)
        health.capacity = drive.capacity;
    if (!health.solidState)
        health.solidState = drive.solidState;
    if (!health.trim)
        health.trim = drive.trim;
}

QList<ConnectedDevice> devices(const QList<Peripherals::Device>& usb, const QList<Peripherals::Device>& thunderbolt,
                               const QList<Bluetooth::Device>& bluetooth)
{
    DeviceList list;
    for (const Peripherals::Device& device : usb) {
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
