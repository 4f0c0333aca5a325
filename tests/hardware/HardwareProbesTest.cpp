/*
 * Tests HardwareProbes against a fake machine. MachineTree supplies a kernel file tree, FakeTools
 * answers tool runs, and lambdas return fixed answers for the volume, Bluetooth and UDisks2. Each
 * test builds probes from these Sources and checks how macOS tool output, where installed, ranks
 * against the kernel's facts. The last suite runs the default probes on the host and prints what
 * they found.
 */
#include "hardware/HardwareProbes.h"

#include "support/MachineTree.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QHash>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using MachineKind = MachineTree::Kind;

// The system's tools as the probes see them: by default none is installed.
struct FakeTools
{
    // Output per program path; a program absent from this hash counts as not installed.
    QHash<QString, HardwareTools::Output> outputs;
    QList<HardwareTools::Call> calls;

    // An installed program answers with its text as a successful run.
    void install(const QString& program, const QString& text) { outputs[program] = {text, true, false, {}}; }

    HardwareTools::Runner runner()
    {
        // Captures this, so the FakeTools must outlive the probes. Every call is recorded, and
        // unknown programs fail with a "No such file or directory" error.
        return [this](const HardwareTools::Call& call) {
            calls.append(call);
            return outputs.value(call.program, {{}, false, false, u"No such file or directory"_s});
        };
    }
};

class HardwareProbesTest : public ::testing::Test
{
protected:
    HardwareProbes probes(const MachineTree& tree, QList<Bluetooth::Device> bluetooth = {})
    {
        HardwareProbes::Sources sources;
        // Kernel facts are read under the tree's directory.
        sources.root = tree.path();
        sources.runTool = tools.runner();
        sources.volume = [] {
            // A fixed volume on partition nvme0n1p2: ext4, with 400 GB free of 1 TB.
            return std::optional<BlockDevices::Volume>({u""_s, u"nvme0n1p2"_s, u"ext4"_s, 400'000'000'000, 1'000'000'000'000});
        };
        sources.bluetooth = [bluetooth] { return bluetooth; };
        // Records which disk was asked about and returns the member smart. Tests therefore set
        // smart before building probes.
        sources.smart = [this](const QString& disk) {
            smartAskedFor.append(disk);
            return smart;
        };
        return HardwareProbes(sources);
    }

    FakeTools tools;
    // Empty by default, meaning UDisks2 reports nothing.
    std::optional<UDisks::Smart> smart; // what UDisks2 answers
    QStringList smartAskedFor;
};

TEST_F(HardwareProbesTest, TheLaptopFromItsKernelFacts)
{
    const MachineTree laptop(MachineKind::laptop);
    // No tool is installed, so every field comes from the tree.
    const MacInfo info = probes(laptop).readMacInfo();
    EXPECT_EQ(info.modelName, u"LENOVO 21CB"_s);
    EXPECT_EQ(info.modelIdentifier, u"ThinkPad X1 Carbon Gen 10"_s);
    EXPECT_EQ(info.chip, u"12th Gen Intel(R) Core(TM) i7-1260P"_s);
    EXPECT_EQ(info.cores, u"4 cores"_s);
    EXPECT_EQ(info.memory, formatBytes(16'000'000LL * 1024));
    ASSERT_FALSE(tools.calls.isEmpty());
    // The profile is still tried first, with errors merged into its output.
    EXPECT_EQ(tools.calls[0].program, u"/usr/sbin/system_profiler"_s);
    EXPECT_EQ(tools.calls[0].arguments, (QStringList{u"SPHardwareDataType"_s, u"-json"_s}));
    EXPECT_TRUE(tools.calls[0].mergeErrors);
}

TEST_F(HardwareProbesTest, TheProfileOutranksTheKernelButNotItsIdentifier)
{
    MachineTree laptop(MachineKind::laptop);
    laptop.set(u"proc/sys/hw/model"_s, u"Mac14,9"_s);
    tools.install(u"/usr/sbin/system_profiler"_s,
                  uR"({"SPHardwareDataType":[{"machine_name":"MacBook Pro","machine_model":"Other",
                     "chip_type":"Apple M2 Pro","number_processors":"proc 10:6:4"}]})"_s);
    const MacInfo info = probes(laptop).readMacInfo();
    EXPECT_EQ(info.modelName, u"MacBook Pro"_s);
    // The identifier comes from the kernel's hw.model, not from machine_model.
    EXPECT_EQ(info.modelIdentifier, u"Mac14,9"_s);
    EXPECT_EQ(info.chip, u"Apple M2 Pro"_s);
    EXPECT_EQ(info.cores, u"10 cores (6 performance, 4 efficiency)"_s);
}

TEST_F(HardwareProbesTest, TheDesktopKeepsTheDefaultName)
{
    const MachineTree desktop(MachineKind::desktop);
    const MacInfo info = probes(desktop).readMacInfo();
    // Nothing supplies a model name, so the default is kept.
    EXPECT_EQ(info.modelName, u"Computer"_s);
    EXPECT_EQ(info.modelIdentifier, u"B550 Steel Legend"_s);
    EXPECT_EQ(info.chip, u"AMD Ryzen 7 5800X 8-Core Processor"_s);
}

TEST_F(HardwareProbesTest, TheLaptopBatteryFromItsPowerSupply)
{
    const MachineTree laptop(MachineKind::laptop);
    const std::optional<BatteryInfo> battery = probes(laptop).readBattery();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->designCapacity, 3691);
    EXPECT_EQ(battery->fullChargeCapacity, 3248);
    // Health is full charge over design: 3248 / 3691 ≈ 0.880.
    EXPECT_NEAR(battery->health().value_or(0), 0.88, 0.001);
    EXPECT_EQ(battery->chargePercent, 60);
    EXPECT_EQ(battery->cycleCount, 212);
    EXPECT_EQ(battery->cycleLimit, 1000);
    EXPECT_TRUE(battery->isCharging);
    EXPECT_TRUE(battery->pluggedIn);
    EXPECT_FALSE(battery->fullyCharged);
    EXPECT_EQ(battery->temperatureC, 30.5);
    EXPECT_EQ(battery->minutesRemaining, 60);
    // Without USB-C charging, no adapter watts are reported.
    EXPECT_FALSE(battery->adapterWatts);
}

// Charging over USB-C is charging on a connected adapter, whose watts it reports.
TEST_F(HardwareProbesTest, TheLaptopChargingOverUsbC)
{
    MachineTree laptop(MachineKind::laptop);
    laptop.chargeOverUsbC();
    const std::optional<BatteryInfo> battery = probes(laptop).readBattery();
    ASSERT_TRUE(battery);
    EXPECT_TRUE(battery->isCharging);
    EXPECT_TRUE(battery->pluggedIn);
    EXPECT_EQ(battery->adapterWatts, 65);
}

TEST_F(HardwareProbesTest, NoBatteryOnTheDesktopAndBrokenValuesAbsent)
{
    const MachineTree desktop(MachineKind::desktop);
    // The desktop tree has no battery, so there is no reading at all.
    EXPECT_FALSE(probes(desktop).readBattery());

    const MachineTree broken(MachineKind::brokenBattery);
    const std::optional<BatteryInfo> battery = probes(broken).readBattery();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->designCapacity, 3691);
    // Broken values are absent rather than zero; the cycle count alone reads 0.
    EXPECT_FALSE(battery->fullChargeCapacity);
    EXPECT_FALSE(battery->health());
    EXPECT_FALSE(battery->chargePercent);
    EXPECT_EQ(battery->cycleCount, 0);
    EXPECT_FALSE(battery->temperatureC);
}

TEST_F(HardwareProbesTest, IoregWhenItRuns)
{
    const MachineTree laptop(MachineKind::laptop);
    // ioreg ran and found no battery entry: the Mac has none, whatever /sys says.
    tools.install(u"/usr/sbin/ioreg"_s, u""_s);
    EXPECT_FALSE(probes(laptop).readBattery());
    // Unlike system_profiler, ioreg runs without its errors merged into the output.
    EXPECT_FALSE(tools.calls.last().mergeErrors);
}

TEST_F(HardwareProbesTest, TheStartupDiskFromTheVolumeAndItsDrive)
{
    const MachineTree laptop(MachineKind::laptop);
    const StorageHealth health = probes(laptop).readStorageHealth();
    EXPECT_EQ(health.volumeName, u"/"_s);
    EXPECT_EQ(health.device, u"nvme0n1p2"_s);
    EXPECT_EQ(health.fileSystem, u"ext4"_s);
    EXPECT_EQ(health.free, 400'000'000'000);
    EXPECT_EQ(health.total, 1'000'000'000'000);
    EXPECT_EQ(health.model, u"Samsung SSD 980 PRO 1TB"_s);
    // The drive's size is counted in 512-byte sectors: 1,953,525,168 × 512 bytes.
    EXPECT_EQ(health.capacity, 1953525168LL * 512);
    EXPECT_EQ(health.solidState, true);
    EXPECT_EQ(health.trim, u"Yes"_s);
    EXPECT_EQ(health.internalDisk, true);
    EXPECT_EQ(health.smart, u"Not supported"_s); // UDisks2 gave nothing
    EXPECT_EQ(health.overallSmart(), u"Not supported"_s);
    EXPECT_EQ(smartAskedFor, QStringList{u"nvme0n1"_s}); // the whole disk, not the partition
}

TEST_F(HardwareProbesTest, TheDrivesHealthFromUDisks)
{
    const MachineTree laptop(MachineKind::laptop);
    // With an empty list the drive reads Verified; one entry in the list makes it Failing.
    smart = UDisks::Smart{std::nullopt, QStringList()};
    StorageHealth health = probes(laptop).readStorageHealth();
    EXPECT_EQ(health.nvmeSmart, u"Verified"_s);
    EXPECT_EQ(health.overallSmart(), u"Verified"_s);

    smart = UDisks::Smart{std::nullopt, QStringList{u"spare"_s}};
    EXPECT_EQ(probes(laptop).readStorageHealth().overallSmart(), u"Failing"_s);

    // The disk utility, where it runs, speaks for the disk: UDisks2 is not asked.
    smartAskedFor.clear();
    // A plist holding only SMARTStatus is enough to supply the verdict.
    tools.install(u"/usr/sbin/diskutil"_s, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>SMARTStatus</key>"
                                                 "<string>Verified</string></dict></plist>"_s);
    EXPECT_EQ(probes(laptop).readStorageHealth().smart, u"Verified"_s);
    EXPECT_TRUE(smartAskedFor.isEmpty());
}

TEST_F(HardwareProbesTest, TheThermalStateFromTheKernelsZones)
{
    MachineTree laptop(MachineKind::laptop);
    EXPECT_EQ(probes(laptop).readThermal(), ThermalState::unknown); // no zone has trips
    laptop.addThermalZone(0, 45'000, {{u"critical"_s, 100'000}});
    // Zone 1 at 83,000 sits below its passive trip of 90,000 and yields fair.
    laptop.addThermalZone(1, 83'000, {{u"passive"_s, 90'000}, {u"critical"_s, 105'000}});
    EXPECT_EQ(probes(laptop).readThermal(), ThermalState::fair);
}

TEST_F(HardwareProbesTest, DevicesFromSysfsAndBluez)
{
    const MachineTree laptop(MachineKind::laptop);
    const QList<ConnectedDevice> devices =
        probes(laptop, {{u"WH-1000XM4"_s, u"Headset"_s, 80}, {u"Pad"_s, std::nullopt, std::nullopt}}).readDevices();
    QStringList ids;
    for (const ConnectedDevice& device : devices)
        ids.append(device.id());
    EXPECT_EQ(ids, (QStringList{u"USB|Magic Keyboard"_s, u"USB|USB Receiver"_s, u"Thunderbolt|CalDigit TS4"_s,
                                u"Bluetooth|WH-1000XM4"_s, u"Bluetooth|Pad"_s}));
    EXPECT_EQ(devices[0].detail, u"Apple Inc."_s);
    // A level of 80 is shown as "80%".
    EXPECT_EQ(devices[3].battery, u"80%"_s);
    // The Bluetooth type "Headset" gives the headphones icon.
    EXPECT_EQ(devices[3].icon(), u"headphones"_s);

    const MachineTree desktop(MachineKind::desktop);
    // The desktop tree has no devices, and no Bluetooth devices are passed.
    EXPECT_TRUE(probes(desktop).readDevices().isEmpty());
}

TEST_F(HardwareProbesTest, KernelVariablesByName)
{
    MachineTree laptop(MachineKind::laptop);
    laptop.set(u"proc/sys/kernel/ostype"_s, u"Linux"_s);
    const HardwareProbes probe = probes(laptop);
    // A dotted name is looked up as a path under proc/sys.
    EXPECT_EQ(probe.sysctlString(u"kernel.ostype"_s), u"Linux"_s);
    // A variable with no file gives nothing.
    EXPECT_FALSE(probe.sysctlString(u"hw.model"_s));
    // A name holding ".." gives nothing.
    EXPECT_FALSE(probe.sysctlString(u"kernel/../../etc"_s));
    EXPECT_FALSE(probe.sysctlString(u""_s));
}

} // namespace

namespace {

// The real probes on this machine: the macOS tools are missing, the kernel answers.
TEST(HardwareProbesOnThisMachine, ReportProcessorMemoryAndDisk)
{
    // Default construction reads the real system, not a fake tree.
    const HardwareProbes probes;
    const MacInfo info = probes.readMacInfo();
    EXPECT_FALSE(info.cores.isEmpty());
    EXPECT_FALSE(info.memory.isEmpty());
    EXPECT_FALSE(info.osVersion.isEmpty());
    const StorageHealth storage = probes.readStorageHealth();
    EXPECT_GT(storage.total, 0);
    // On this host the name must come from the system, not from the macOS default.
    EXPECT_NE(storage.volumeName, u"Macintosh HD"_s);
    EXPECT_FALSE(storage.fileSystem.isEmpty());
    // What each host reports differs, so these values are printed for inspection rather than
    // checked.
    std::cout << "chip: " << info.chip.toStdString() << " | cores: " << info.cores.toStdString()
              << " | memory: " << info.memory.toStdString() << " | model: " << info.modelName.toStdString()
              << " | disk: " << storage.device.toStdString() << ' ' << storage.fileSystem.toStdString() << ' '
              << formatBytes(storage.free).toStdString() << " free of " << formatBytes(storage.total).toStdString()
              << " | battery: " << (probes.readBattery() ? "yes" : "none")
              << " | devices: " << probes.readDevices().size() << '\n';
}

} // namespace
