/*
 * Gathers the hardware facts, trying the macOS tools through the runTool hook first and falling
 * back to files under `root`, BlueZ and UDisks2. Each read parses tool output with the report
 * helpers and uses the LinuxFacts helpers where the tool gave nothing. The Sources hooks can
 * replace the volume, Bluetooth, SMART and tool lookups; otherwise the defaults read "/" and the
 * system bus.
 */
#include "hardware/HardwareProbes.h"

#include "hardware/BatteryReport.h"
#include "hardware/DeviceReport.h"
#include "hardware/DiskReport.h"
#include "hardware/LinuxFacts.h"
#include "hardware/MacProfile.h"
#include "platform/files/Paths.h"
#include "platform/machine/BlockDevices.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/Peripherals.h"
#include "platform/machine/PowerSupplies.h"
#include "platform/machine/SysFiles.h"
#include "platform/machine/ThermalZones.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString systemProfiler = QStringLiteral("/usr/sbin/system_profiler");
const QString networkQuality = QStringLiteral("/usr/bin/networkQuality");

} // namespace

HardwareProbes::HardwareProbes(Sources sources)
    : m_sources(std::move(sources))
{
}

HardwareTools::Output HardwareProbes::run(const QString& program, const QStringList& arguments, bool mergeErrors) const
{
    // With no timeout given, the runner's standard time-out applies.
    return m_sources.runTool({program, arguments, mergeErrors, std::nullopt});
}

std::optional<QString> HardwareProbes::sysctlString(const QString& name) const
{
    // Only dot-separated words of letters, digits and underscores pass, so a name always maps to a
    // path below proc/sys with no slash, ".." or empty part. For example, "hw.model" becomes
    // "proc/sys/hw/model".
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*$"));
    if (!plainName.match(name).hasMatch())
        return std::nullopt;
    return SysFiles::text(m_sources.root, QStringLiteral("proc/sys/") + QString(name).replace(u'.', u'/'));
}

MacInfo HardwareProbes::readMacInfo() const
{
    MacInfo info;
    // A missing variable leaves an empty string. Machine facts and then system_profiler are
    // applied over the result in that order, each step getting what the previous one built.
    info.modelIdentifier = sysctlString(QStringLiteral("hw.model")).value_or(QString());
    info.chip = sysctlString(QStringLiteral("machdep.cpu.brand_string")).value_or(QString());
    info = LinuxFacts::applyMachine(info, MachineFacts::read(m_sources.root));
    const HardwareTools::Output profile =
        run(systemProfiler, {QStringLiteral("SPHardwareDataType"), QStringLiteral("-json")}, true);
    return MacProfile::apply(info, profile.text);
}

std::optional<BatteryInfo> HardwareProbes::readBattery() const
{
    const HardwareTools::Output entry = run(
        QStringLiteral("/usr/sbin/ioreg"), {QStringLiteral("-rn"), QStringLiteral("AppleSmartBattery"), QStringLiteral("-a")},
        false);
    // Once ioreg has started, its parse is the answer, even if that parse is nothing. The power
    // supplies are read only when ioreg could not start.
    if (entry.started)
        return BatteryReport::parseBattery(entry.text.toUtf8());
    const std::optional<PowerSupplies::Battery> supply = PowerSupplies::battery(m_sources.root);
    if (!supply)
        return std::nullopt;
    return LinuxFacts::battery(*supply, PowerSupplies::adapter(m_sources.root));
}

StorageHealth HardwareProbes::readStorageHealth() const
{
    StorageHealth health;
    const std::optional<BlockDevices::Volume> volume =
        m_sources.volume ? m_sources.volume() : BlockDevices::volumeOf(QStringLiteral("/"));
    const HardwareTools::Output info = run(
        QStringLiteral("/usr/sbin/diskutil"), {QStringLiteral("info"), QStringLiteral("-plist"), QStringLiteral("/")},
        false);
    const std::optional<DiskReport::DiskUtility> disk = DiskReport::parseDiskUtility(info.text.toUtf8());
    // diskutil's report wins. The volume's facts fill the health only when diskutil gave nothing.
    if (disk)
        health = disk->health;
    else if (volume)
        LinuxFacts::applyVolume(health, *volume);

    std::optional<DiskReport::VolumeSpace> space;
    if (volume)
        space = DiskReport::VolumeSpace{volume->available, volume->total};
    // With no diskutil report, an empty Container is passed. With no volume, no space figures are
    // passed.
    DiskReport::applySpace(health, disk ? disk->container : DiskReport::Container(), space);

    // The NVMe profile is asked for in every case, and the physical store comes only from
    // diskutil.
    const HardwareTools::Output nvme = run(systemProfiler, {QStringLiteral("SPNVMeDataType"), QStringLiteral("-json")}, true);
    DiskReport::applyNvme(health, nvme.text, disk ? disk->physicalStore : std::nullopt);
    // The drive and SMART are read only when diskutil gave nothing but a volume is known.
    // applySmart runs even with no drive, taking an empty SMART state.
    if (!disk && volume) {
        const std::optional<BlockDevices::Drive> drive = BlockDevices::driveOf(m_sources.root, volume->device);
        std::optional<UDisks::Smart> smart;
        if (drive) {
            LinuxFacts::applyDrive(health, *drive);
            smart = m_sources.smart ? m_sources.smart(drive->name)
                                    : UDisks::smartOf(QDBusConnection::systemBus(), drive->name);
        }
        LinuxFacts::applySmart(health, smart);
    }
    return health;
}

QList<ConnectedDevice> HardwareProbes::readDevices() const
{
    const HardwareTools::Output profile =
        run(systemProfiler,
            {QStringLiteral("SPUSBDataType"), QStringLiteral("SPUSBHostDataType"), QStringLiteral("SPThunderboltDataType"),
             QStringLiteral("SPBluetoothDataType"), QStringLiteral("-json")},
            true);
    // When the profile parses, it alone supplies the devices. Otherwise the list comes from USB
    // and Thunderbolt under `root`, plus Bluetooth.
    if (const std::optional<QJsonObject> json = DeviceReport::profileOf(profile.text))
        return DeviceReport::parseDevices(*json);
    const QList<Bluetooth::Device> bluetooth = m_sources.bluetooth
        ? m_sources.bluetooth()
        : Bluetooth::connectedDevices(QDBusConnection::systemBus());
    return LinuxFacts::devices(Peripherals::usb(m_sources.root), Peripherals::thunderbolt(m_sources.root), bluetooth);
}

ThermalState HardwareProbes::readThermal() const
{
    return LinuxFacts::thermal(ThermalZones::read(m_sources.root));
}

SpeedReport::Outcome HardwareProbes::readSpeed() const
{
    const QFileInfo tool(Paths::underSysroot(networkQuality));
    // A missing or non-executable tool gives the unavailable message without anything being run.
    if (!tool.isFile() || !tool.isExecutable())
        return SpeedError{SpeedReport::unavailableMessage()};
    // This calls runTool directly, because run() passes no time-out and the test needs
    // speedTimeout.
    const HardwareTools::Output test = m_sources.runTool({networkQuality, {QStringLiteral("-c")}, true, m_sources.speedTimeout});
    if (test.timedOut)
        return SpeedError{SpeedReport::noResultMessage()};
    // When the tool could not start, its failure text is parsed instead of output.
    return SpeedReport::parse(test.started ? test.text : test.failure);
}
