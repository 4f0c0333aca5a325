#pragma once

#include "hardware/BatteryInfo.h"
#include "hardware/ConnectedDevice.h"
#include "hardware/HardwareTools.h"
#include "hardware/MacInfo.h"
#include "hardware/SpeedReport.h"
#include "hardware/StorageHealth.h"
#include "hardware/ThermalState.h"
#include "platform/machine/BlockDevices.h"
#include "platform/machine/Bluetooth.h"
#include "platform/machine/UDisks.h"

#include <QList>

#include <chrono>
#include <functional>
#include <optional>

// The blocking probes behind the Battery & Hardware screen. Each runs the system
// tool the facts come from on macOS (system_profiler, ioreg, diskutil,
// networkQuality) and, where that tool is not there, reads the same facts from
// the kernel (/sys, /proc), BlueZ and UDisks2. They never fail: what cannot be read
// keeps its default or stays absent. Any thread but the main one.
class HardwareProbes
{
public:
    struct Sources
    {
        QString root = QStringLiteral("/"); // where /sys and /proc are
        // The startup volume; by default the one mounted at "/".
        std::function<std::optional<BlockDevices::Volume>()> volume;
        HardwareTools::Runner runTool = HardwareTools::run;
        // Connected Bluetooth devices; by default BlueZ on the system bus.
        std::function<QList<Bluetooth::Device>()> bluetooth;
        // The SMART state of a whole disk ("sda"); by default UDisks2 on the system bus.
        std::function<std::optional<UDisks::Smart>(const QString& disk)> smart;
        std::chrono::milliseconds speedTimeout = std::chrono::seconds(120);
    };

    HardwareProbes() = default;
    explicit HardwareProbes(Sources sources);

    MacInfo readMacInfo() const;
    std::optional<BatteryInfo> readBattery() const;
    StorageHealth readStorageHealth() const;
    QList<ConnectedDevice> readDevices() const;
    SpeedReport::Outcome readSpeed() const;
    // The worst of the kernel's thermal zones; unknown without one.
    ThermalState readThermal() const;

    // A kernel variable's text ("kern.ostype" is /proc/sys/kern/ostype here);
    // nothing when there is no such variable.
    std::optional<QString> sysctlString(const QString& name) const;

private:
    HardwareTools::Output run(const QString& program, const QStringList& arguments, bool mergeErrors) const;

    Sources m_sources;
};
