/*
 * Checks the sysfs and procfs readers against prepared machine trees. MachineFacts gives model,
 * processor and memory, and PowerSupplies gives the battery and the mains or USB-C adapter.
 * BlockDevices gives the drive behind a partition or mapping and the startup volume, ThermalZones
 * gives zone trips, and Peripherals gives USB and Thunderbolt devices. Most readers take the
 * tree's root path, so a test builds a laptop, desktop or broken-battery tree, edits single files
 * with set or createDir, and reads again. Values that are missing, out of range or unparsable come
 * back absent rather than as zero.
 */
#include "platform/machine/BlockDevices.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/Peripherals.h"
#include "platform/machine/PowerSupplies.h"
#include "platform/machine/ThermalZones.h"
#include "support/MachineTree.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

using Kind = MachineTree::Kind;

// Collects device names in list order so that a whole list can be compared in one expectation.
QStringList namesOf(const QList<Peripherals::Device>& devices)
{
    QStringList names;
    for (const Peripherals::Device& device : devices)
        names.append(device.name);
    return names;
}

TEST(MachineFactsTest, ReadsTheProductNamesProcessorAndMemory)
{
    const MachineTree laptop(Kind::laptop);
    const MachineFacts facts = MachineFacts::read(laptop.path());
    EXPECT_EQ(facts.modelName, u"LENOVO 21CB"_s);
    EXPECT_EQ(facts.modelIdentifier, u"ThinkPad X1 Carbon Gen 10"_s);
    EXPECT_EQ(facts.processor, u"12th Gen Intel(R) Core(TM) i7-1260P"_s);
    EXPECT_EQ(facts.processorCount, 4);
    // Memory is read in kilobytes and scaled by 1024, so 16,000,000 kB gives 16,384,000,000 bytes.
    EXPECT_EQ(facts.memoryBytes, 16'000'000ull * 1024);
}

TEST(MachineFactsTest, FactoryTextsSayNothingAndTheBoardNameStandsIn)
{
    const MachineTree desktop(Kind::desktop);
    const MachineFacts facts = MachineFacts::read(desktop.path());
    // The desktop tree's product texts count as saying nothing, so there is no model name and the
    // board name fills the identifier.
    EXPECT_FALSE(facts.modelName);
    EXPECT_EQ(facts.modelIdentifier, u"B550 Steel Legend"_s);
    EXPECT_EQ(facts.processorCount, 2);
}

TEST(MachineFactsTest, AVendorAlreadyInTheProductNameIsNotRepeated)
{
    MachineTree tree(Kind::laptop);
    tree.set(u"sys/devices/virtual/dmi/id/sys_vendor"_s, u"Dell Inc."_s);
    tree.set(u"sys/devices/virtual/dmi/id/product_name"_s, u"Dell Inc. XPS 13 9310"_s);
    // If the vendor were prefixed, the name would read "Dell Inc. Dell Inc. XPS 13 9310"; the
    // expectation is that the product name is kept as it stands.
    EXPECT_EQ(MachineFacts::read(tree.path()).modelName, u"Dell Inc. XPS 13 9310"_s);
}

TEST(MachineFactsTest, AnEmptyRootGivesNoFacts)
{
    const TestDir empty;
    const MachineFacts facts = MachineFacts::read(empty.path());
    EXPECT_FALSE(facts.modelName);
    EXPECT_FALSE(facts.processor);
    EXPECT_EQ(facts.processorCount, 0);
    EXPECT_FALSE(facts.memoryBytes);
}

TEST(PowerSuppliesTest, ReadsTheSystemBatteryInMilliampHours)
{
    const MachineTree laptop(Kind::laptop);
    const std::optional<PowerSupplies::Battery> battery = PowerSupplies::battery(laptop.path());
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->name, u"BAT0"_s);
    EXPECT_EQ(battery->designMah, 3691); // 57 Wh at 15.44 V
    EXPECT_EQ(battery->fullMah, 3248);
    EXPECT_EQ(battery->nowMah, 1949);
    EXPECT_EQ(battery->capacityPercent, 60);
    EXPECT_EQ(battery->cycleCount, 212);
    EXPECT_EQ(battery->status, u"Charging"_s);
    // The temperature file is in tenths of a degree and the voltage in microvolts, so scaling
    // gives 30.5 °C and 17.012 V.
    EXPECT_DOUBLE_EQ(battery->temperatureC.value_or(0), 30.5);
    EXPECT_DOUBLE_EQ(battery->voltage.value_or(0), 17.012);
    EXPECT_EQ(battery->minutesToFull, 60);
    // While charging, only the time to full is given; the time to empty stays absent.
    EXPECT_FALSE(battery->minutesToEmpty);
    const auto adapter = PowerSupplies::adapter(laptop.path());
    ASSERT_TRUE(adapter); // on mains
    // The mains adapter is present but gives no wattage.
    EXPECT_FALSE(adapter->watts);
}

TEST(PowerSuppliesTest, AUsbCPortChargesAndSaysItsWatts)
{
    MachineTree laptop(Kind::laptop);
    laptop.chargeOverUsbC();
    const auto adapter = PowerSupplies::adapter(laptop.path());
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->watts, 65); // 20 V × 3.25 A

    const QString port = u"sys/class/power_supply/ucsi-source-psy-USBC000:001/"_s;
    laptop.set(port + u"current_max"_s, u"2220000"_s); // 9 V × 2.22 A: 19.98 W
    laptop.set(port + u"voltage_max"_s, u"9000000"_s);
    // 19.98 W is rounded to the nearest whole watt, giving 20.
    EXPECT_EQ(PowerSupplies::adapter(laptop.path())->watts, 20);
    laptop.set(port + u"current_max"_s, u"9223372036854775807"_s); // the product does not fit
    EXPECT_EQ(PowerSupplies::adapter(laptop.path())->watts, std::nullopt);
    laptop.set(port + u"voltage_max"_s, u"0"_s);
    // A zero voltage limit also leaves the wattage absent rather than reporting 0 W.
    EXPECT_EQ(PowerSupplies::adapter(laptop.path())->watts, std::nullopt);

    // A device's own supply (a mouse charging over its cable) is not the machine's.
    laptop.set(port + u"online"_s, u"0"_s);
    // A HID battery that is online and a USB supply whose scope is Device are both passed over;
    // with the USB-C port offline, no adapter remains.
    laptop.set(u"sys/class/power_supply/hidpp_battery_0/online"_s, u"1"_s);
    laptop.set(u"sys/class/power_supply/hid-mouse-usb/type"_s, u"USB"_s);
    laptop.set(u"sys/class/power_supply/hid-mouse-usb/scope"_s, u"Device"_s);
    laptop.set(u"sys/class/power_supply/hid-mouse-usb/online"_s, u"1"_s);
    EXPECT_FALSE(PowerSupplies::adapter(laptop.path()));
}

// A sensor's fault reads far outside what a battery survives: no temperature at all.
TEST(PowerSuppliesTest, ATemperatureNoBatteryCouldHaveIsDropped)
{
    // The cases bracket the accepted range in tenths: -40.1 °C and 150.0 °C are dropped, -10.0 °C
    // and 45.0 °C are kept, and a value near the 64-bit limit is dropped as well.
    MachineTree tree(Kind::laptop);
    const QString temp = u"sys/class/power_supply/BAT0/temp"_s;
    for (const auto& [tenths, kept] : {std::pair{u"-9200000000000000000"_s, false}, std::pair{u"1500"_s, false},
                                       std::pair{u"-401"_s, false}, std::pair{u"-100"_s, true}, std::pair{u"450"_s, true}}) {
        tree.set(temp, tenths);
        const auto battery = PowerSupplies::battery(tree.path());
        ASSERT_TRUE(battery);
        EXPECT_EQ(battery->temperatureC.has_value(), kept) << tenths.toStdString();
    }
}

TEST(PowerSuppliesTest, ChargeFilesAreMicroampHours)
{
    MachineTree tree(Kind::laptop);
    const QString bat = u"sys/class/power_supply/BAT0/"_s;
    // The energy files are removed, so the reader must fall back to the charge files, which are in
    // microamp hours.
    for (const QString& name : {u"energy_full_design"_s, u"energy_full"_s, u"energy_now"_s, u"power_now"_s})
        QFile::remove(tree.path(bat + name));
    // 5,000,000 µAh divided by 1000 gives the expected 5000 mAh.
    tree.set(bat + u"charge_full_design"_s, u"5000000"_s);
    tree.set(bat + u"charge_full"_s, u"4400000"_s);
    tree.set(bat + u"charge_now"_s, u"2200000"_s);
    // With 2,200,000 µAh left and 1,100,000 µA drawn, discharging lasts 2 hours, which is the 120
    // minutes expected below.
    tree.set(bat + u"current_now"_s, u"1100000"_s);
    tree.set(bat + u"status"_s, u"Discharging"_s);
    const auto battery = PowerSupplies::battery(tree.path());
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->designMah, 5000);
    EXPECT_EQ(battery->fullMah, 4400);
    EXPECT_EQ(battery->nowMah, 2200);
    EXPECT_EQ(battery->minutesToEmpty, 120);
    EXPECT_FALSE(battery->minutesToFull);
}

TEST(PowerSuppliesTest, BrokenValuesStayAbsent)
{
    // This tree holds bad battery values. Each field below must stay absent, while the valid
    // design capacity is still read.
    const MachineTree tree(Kind::brokenBattery);
    const auto battery = PowerSupplies::battery(tree.path());
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->designMah, 3691);
    EXPECT_FALSE(battery->fullMah);         // × 1000 would overflow
    EXPECT_FALSE(battery->nowMah);          // negative
    EXPECT_FALSE(battery->capacityPercent); // text
    EXPECT_FALSE(battery->cycleCount);      // past 64 bits
    EXPECT_FALSE(battery->temperatureC);
    EXPECT_FALSE(battery->minutesToFull);
}

TEST(PowerSuppliesTest, NoBatteryOnADesktopOrWhenNotPresent)
{
    const MachineTree desktop(Kind::desktop);
    // A desktop tree has no battery, but its mains supply counts as an adapter.
    EXPECT_FALSE(PowerSupplies::battery(desktop.path()));
    EXPECT_TRUE(PowerSupplies::adapter(desktop.path()));

    MachineTree removed(Kind::laptop);
    // A battery reported as not present is no battery, and a mains supply that is offline is no
    // adapter.
    removed.set(u"sys/class/power_supply/BAT0/present"_s, u"0"_s);
    removed.set(u"sys/class/power_supply/AC/online"_s, u"0"_s);
    EXPECT_FALSE(PowerSupplies::battery(removed.path()));
    EXPECT_FALSE(PowerSupplies::adapter(removed.path()));
}

TEST(BlockDevicesTest, FindsTheDiskOfAPartition)
{
    const MachineTree laptop(Kind::laptop);
    // Asking by a partition name returns the whole disk that the partition belongs to.
    const auto drive = BlockDevices::driveOf(laptop.path(), u"nvme0n1p2"_s);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->name, u"nvme0n1"_s);
    EXPECT_EQ(drive->model, u"Samsung SSD 980 PRO 1TB"_s);
    // Capacity is the sector count times 512 bytes: 1,953,525,168 sectors give 1,000,204,886,016
    // bytes.
    EXPECT_EQ(drive->capacity, 1953525168LL * 512);
    EXPECT_EQ(drive->solidState, true);
    EXPECT_EQ(drive->trim, u"Yes"_s);
    EXPECT_EQ(drive->internal, true);
}

TEST(BlockDevicesTest, AWholeDiskAndAMappedDevice)
{
    MachineTree desktop(Kind::desktop);
    const auto sda = BlockDevices::driveOf(desktop.path(), u"sda"_s);
    ASSERT_TRUE(sda);
    EXPECT_EQ(sda->solidState, false);
    EXPECT_EQ(sda->trim, u"No"_s);

    // A device-mapper node whose slaves list a partition resolves to that partition's disk.
    desktop.createDir(u"sys/block/dm-0/slaves/sda1"_s);
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"dm-0"_s).value_or(BlockDevices::Drive()).name, u"sda"_s);
    EXPECT_FALSE(BlockDevices::driveOf(desktop.path(), u"nvme9n1"_s));
    // A name that steps out of sys/block with a path component finds nothing.
    EXPECT_FALSE(BlockDevices::driveOf(desktop.path(), u"../sda"_s));
}

// LUKS on a partition of a RAID mirror: dm-1 → md0p1 → md0 → sda1, sdb1 → sda.
TEST(BlockDevicesTest, MappingsAreFollowedThroughRaidAndPartitionsToTheFirstDisk)
{
    MachineTree desktop(Kind::desktop);
    desktop.createDir(u"sys/block/sdb/sdb1"_s);
    desktop.createDir(u"sys/block/md0/md0p1"_s);
    desktop.createDir(u"sys/block/md0/slaves/sdb1"_s);
    desktop.createDir(u"sys/block/md0/slaves/sda1"_s);
    desktop.createDir(u"sys/block/dm-1/slaves/md0p1"_s);
    // dm-1 leads through md0p1 and md0. Of md0's two slaves, sda1 is chosen even though sdb1 was
    // created first, so the choice does not follow creation order.
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"dm-1"_s).value_or(BlockDevices::Drive()).name, u"sda"_s);
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"md0p1"_s).value_or(BlockDevices::Drive()).model,
              u"WDC WD40EFRX-68N"_s);

    // A loop of slaves ends at the depth limit, not in a crash.
    desktop.createDir(u"sys/block/dm-2/slaves/dm-3"_s);
    // dm-2 and dm-3 list each other as slaves, so the walk never reaches a disk.
    desktop.createDir(u"sys/block/dm-3/slaves/dm-2"_s);
    EXPECT_FALSE(BlockDevices::driveOf(desktop.path(), u"dm-2"_s));
}

// A disk on a USB bus, or marked removable, is external; one whose flags say
// nothing is neither.
TEST(BlockDevicesTest, RemovableAndUsbDisksAreExternal)
{
    MachineTree desktop(Kind::desktop);
    // sdb sits under a USB path and says it is not removable, so the bus alone must make it
    // external.
    const QString usbDisk = u"sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/"_s;
    desktop.createDir(usbDisk + u"sdb1"_s);
    desktop.set(usbDisk + u"removable"_s, u"0"_s);
    desktop.set(usbDisk + u"queue/rotational"_s, u"0"_s);
    desktop.createSymlink(u"../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb"_s,
                          u"sys/block/sdb"_s);
    desktop.set(u"sys/block/mmcblk0/removable"_s, u"1"_s);
    // vdz has no removable flag and no USB path, so whether it is internal is unknown.
    desktop.createDir(u"sys/block/vdz"_s);

    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"sdb1"_s).value_or(BlockDevices::Drive()).internal, false);
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"mmcblk0"_s).value_or(BlockDevices::Drive()).internal, false);
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"sda1"_s).value_or(BlockDevices::Drive()).internal, true);
    EXPECT_EQ(BlockDevices::driveOf(desktop.path(), u"vdz"_s).value_or(BlockDevices::Drive()).internal, std::nullopt);
}

TEST(BlockDevicesTest, TheRootVolumeOfThisMachine)
{
    // Reads the real root of the running machine, so only the shape of the answer is checked.
    const auto volume = BlockDevices::volumeOf(u"/"_s);
    ASSERT_TRUE(volume);
    EXPECT_FALSE(volume->device.isEmpty());
    // The device is a bare name without any directory part.
    EXPECT_FALSE(volume->device.contains(u'/'));
    EXPECT_FALSE(volume->fileSystem.isEmpty());
    EXPECT_GT(volume->total, 0);
}

TEST(ThermalZonesTest, ZonesWithTheirLowestPassiveAndCriticalTrips)
{
    MachineTree laptop(Kind::laptop);
    // Zone 0 has two passive trips and the lower one, 90,000, is kept; its critical trip is
    // 105,000.
    laptop.addThermalZone(0, 52'000, {{u"passive"_s, 95'000}, {u"passive"_s, 90'000}, {u"critical"_s, 105'000}});
    laptop.addThermalZone(1, 40'000, {{u"active"_s, 60'000}, {u"hot"_s, 80'000}});
    laptop.addThermalZone(2, 45'000, {{u"active"_s, 60'000}});              // a fan's steps only
    laptop.addThermalZone(3, -274'000, {{u"critical"_s, 100'000}});         // no real reading
    laptop.addThermalZone(4, 30'000, {{u"critical"_s, 0}, {u"passive"_s, -1}}); // disabled trips
    // A cooling device sits beside the zones in the same class; only the two zones with usable
    // trips are listed.
    laptop.set(u"sys/class/thermal/cooling_device0/type"_s, u"Processor"_s);
    const QList<ThermalZones::Zone> zones = ThermalZones::read(laptop.path());
    ASSERT_EQ(zones.size(), 2);
    EXPECT_EQ(zones[0].name, u"thermal_zone0"_s);
    EXPECT_EQ(zones[0].milliCelsius, 52'000);
    EXPECT_EQ(zones[0].passive, 90'000);
    EXPECT_EQ(zones[0].critical, 105'000);
    EXPECT_EQ(zones[1].passive, 80'000); // a hot trip stands in for a passive one
    // Zone 1 has no critical trip, so that field is absent.
    EXPECT_FALSE(zones[1].critical);

    const MachineTree desktop(Kind::desktop);
    // A tree with no thermal zones yields an empty list.
    EXPECT_TRUE(ThermalZones::read(desktop.path()).isEmpty());
}

// Past 64 zones the rest is not read: the first 64 by number, not by text order.
TEST(ThermalZonesTest, TheZoneCapTakesZonesInNumberOrder)
{
    MachineTree machine(Kind::desktop);
    // Seventy zones are created. Read in text order, thermal_zone10 would come before
    // thermal_zone2 and push lower numbers past the cap.
    for (int zone = 0; zone < 70; ++zone)
        machine.addThermalZone(zone, 40'000 + zone, {{u"critical"_s, 100'000}});
    const QList<ThermalZones::Zone> zones = ThermalZones::read(machine.path());
    ASSERT_EQ(zones.size(), 64);
    for (int zone = 0; zone < 64; ++zone)
        EXPECT_EQ(zones[zone].name, u"thermal_zone"_s + QString::number(zone));
}

// Where the Mac would show "Macintosh HD": the startup volume's label, else "/".
TEST(BlockDevicesTest, TheStartupVolumeGoesByItsLabelElseTheRoot)
{
    BlockDevices::Volume labelled;
    labelled.name = u"debian-root"_s;
    EXPECT_EQ(BlockDevices::startupVolumeName(labelled), u"debian-root"_s);
    // Without a label, the name falls back to "/".
    EXPECT_EQ(BlockDevices::startupVolumeName(BlockDevices::Volume()), u"/"_s);
    const auto root = BlockDevices::volumeOf(u"/"_s);
    ASSERT_TRUE(root);
    // The form without an argument gives the same name as asking with the root volume.
    EXPECT_EQ(BlockDevices::startupVolumeName(), BlockDevices::startupVolumeName(*root));
}

TEST(PeripheralsTest, UsbDevicesWithoutRootHubsAndInterfaces)
{
    const MachineTree laptop(Kind::laptop);
    const QList<Peripherals::Device> usb = Peripherals::usb(laptop.path());
    // Root hubs and interfaces are left out, while an ordinary hub is kept as a device.
    EXPECT_EQ(namesOf(usb), (QStringList{u"USB2.0 Hub"_s, u"Magic Keyboard"_s, u"USB Receiver"_s}));
    EXPECT_EQ(usb[1].maker, u"Apple Inc."_s);
    // The receiver has no maker text, so the field is absent rather than empty.
    EXPECT_FALSE(usb[2].maker);
}

TEST(PeripheralsTest, ThunderboltDevicesWithoutDomainsAndHostRouters)
{
    const MachineTree laptop(Kind::laptop);
    const QList<Peripherals::Device> thunderbolt = Peripherals::thunderbolt(laptop.path());
    // Domains and host routers are left out, which leaves one device.
    EXPECT_EQ(namesOf(thunderbolt), QStringList{u"CalDigit TS4"_s});
    EXPECT_EQ(thunderbolt[0].maker, u"CalDigit, Inc."_s);

    const MachineTree desktop(Kind::desktop);
    // The desktop tree has neither bus, so both lists are empty.
    EXPECT_TRUE(Peripherals::usb(desktop.path()).isEmpty());
    EXPECT_TRUE(Peripherals::thunderbolt(desktop.path()).isEmpty());
}

} // namespace
