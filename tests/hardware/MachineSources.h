#pragma once

#include "hardware/HardwareProbes.h"
#include "support/MachineTree.h"

// The hardware probes over a machine tree: the startup volume on the partition
// nvme0n1p2, ext4, 150 of 500 GB free; no system tool starts; two Bluetooth
// devices connected; UDisks2 knows nothing of the drive's SMART state.
inline HardwareProbes::Sources machineSources(const MachineTree& tree)
{
    constexpr qint64 gigabyte = 1'000'000'000;
    HardwareProbes::Sources sources;
    sources.root = tree.path();
    sources.runTool = [](const HardwareTools::Call&) { return HardwareTools::Output{}; };
    sources.volume = [] {
        return std::optional<BlockDevices::Volume>(
            {QString(), QStringLiteral("nvme0n1p2"), QStringLiteral("ext4"), 150 * gigabyte, 500 * gigabyte});
    };
    sources.bluetooth = [] {
        return QList<Bluetooth::Device>{{QStringLiteral("WH-1000XM4"), QStringLiteral("Headset"), 80},
                                        {QStringLiteral("MX Master 3"), QStringLiteral("Mouse"), 55}};
    };
    sources.smart = [](const QString&) { return std::optional(UDisks::Smart{std::nullopt, QStringList()}); };
    return sources;
}
