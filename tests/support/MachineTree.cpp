/*
 * Writes a fake root of sysfs and procfs files for tests, through createFile and createDir. The
 * constructor lays down a laptop or a desktop, and brokenBattery lays the laptop and then rewrites
 * five of its battery files. chargeOverUsbC and addThermalZone add to a tree already laid; the
 * USB-C one also sets AC offline. set writes text with a trailing newline, as kernel attribute
 * files end.
 */
#include "MachineTree.h"

MachineTree::MachineTree(Kind kind)
{
    switch (kind) {
    case Kind::laptop:
        laptop();
        break;
    case Kind::desktop:
        desktop();
        break;
    // These values are out of range or not numbers at all: energy_full just under the largest
    // signed 64-bit value, a negative energy_now, words for capacity and temp, and a cycle count
    // past 64 bits. They are written after laptop, over the same paths.
    case Kind::brokenBattery:
        laptop();
        set(QStringLiteral("sys/class/power_supply/BAT0/energy_full"), QStringLiteral("9223372036854775000"));
        set(QStringLiteral("sys/class/power_supply/BAT0/energy_now"), QStringLiteral("-5"));
        set(QStringLiteral("sys/class/power_supply/BAT0/capacity"), QStringLiteral("lots"));
        set(QStringLiteral("sys/class/power_supply/BAT0/temp"), QStringLiteral("hot"));
        set(QStringLiteral("sys/class/power_supply/BAT0/cycle_count"), QStringLiteral("99999999999999999999999"));
        break;
    }
}

void MachineTree::set(const QString& relative, const QString& content)
{
    // A reader must trim: "60" is stored as "60\n".
    createFile(relative, (content + u'\n').toUtf8());
}

void MachineTree::chargeOverUsbC()
{
    set(QStringLiteral("sys/class/power_supply/AC/online"), QStringLiteral("0"));
    // sysfs gives microvolts and microamps, so 20,000,000 µV and 3,250,000 µA are 20 V at 3.25 A,
    // or 65 W. In usb_type the bracketed entry is the one in use.
    const QString port = QStringLiteral("sys/class/power_supply/ucsi-source-psy-USBC000:001/");
    set(port + QStringLiteral("type"), QStringLiteral("USB"));
    set(port + QStringLiteral("usb_type"), QStringLiteral("C [PD] PD_PPS"));
    set(port + QStringLiteral("scope"), QStringLiteral("Unknown"));
    set(port + QStringLiteral("online"), QStringLiteral("1"));
    set(port + QStringLiteral("voltage_max"), QStringLiteral("20000000"));
    set(port + QStringLiteral("current_max"), QStringLiteral("3250000"));
    // The other port, nothing plugged in.
    const QString idle = QStringLiteral("sys/class/power_supply/ucsi-source-psy-USBC000:002/");
    set(idle + QStringLiteral("type"), QStringLiteral("USB"));
    set(idle + QStringLiteral("online"), QStringLiteral("0"));
}

void MachineTree::addThermalZone(int number, qint64 milliCelsius, const QList<QPair<QString, qint64>>& trips)
{
    // Trips are numbered from 0: addThermalZone(0, 45000, {{"critical", 100000}}) writes
    // thermal_zone0/temp "45000", trip_point_0_type "critical" and trip_point_0_temp "100000".
    // Temperatures are in millidegrees Celsius, and the type is always x86_pkg_temp.
    const QString zone = QStringLiteral("sys/class/thermal/thermal_zone%1/").arg(number);
    set(zone + QStringLiteral("type"), QStringLiteral("x86_pkg_temp"));
    set(zone + QStringLiteral("temp"), QString::number(milliCelsius));
    for (qsizetype i = 0; i < trips.size(); ++i) {
        set(zone + QStringLiteral("trip_point_%1_type").arg(i), trips[i].first);
        set(zone + QStringLiteral("trip_point_%1_temp").arg(i), QString::number(trips[i].second));
    }
}

void MachineTree::cpuAndMemory(int processors, const QString& model, qint64 memTotalKiB)
{
    // There is one block per processor, each ended by a blank line. It is written with createFile,
    // not set, because it already ends in newlines. MemTotal takes memTotalKiB, while MemFree and
    // MemAvailable stay fixed.
    QString cpuinfo;
    for (int i = 0; i < processors; ++i)
        cpuinfo += QStringLiteral("processor\t: %1\nvendor_id\t: GenuineIntel\nmodel name\t: %2\nflags\t\t: fpu vme\n\n")
                       .arg(i)
                       .arg(model);
    createFile(QStringLiteral("proc/cpuinfo"), cpuinfo.toUtf8());
    set(QStringLiteral("proc/meminfo"),
        QStringLiteral("MemTotal:       %1 kB\nMemFree:         1000000 kB\nMemAvailable:    2000000 kB").arg(memTotalKiB));
}

void MachineTree::laptop()
{
    const QString dmi = QStringLiteral("sys/devices/virtual/dmi/id/");
    set(dmi + QStringLiteral("sys_vendor"), QStringLiteral("LENOVO"));
    set(dmi + QStringLiteral("product_name"), QStringLiteral("21CB"));
    set(dmi + QStringLiteral("product_version"), QStringLiteral("ThinkPad X1 Carbon Gen 10"));
    set(dmi + QStringLiteral("board_name"), QStringLiteral("21CBCTO1WW"));
    cpuAndMemory(4, QStringLiteral("12th Gen Intel(R) Core(TM) i7-1260P"), 16'000'000);

    // Energies are in microwatt-hours: energy_now of 30.096 Wh is 60 % of energy_full's 50.16 Wh,
    // matching capacity. The 20.064 Wh still to fill, at a power_now of 20.064 W, takes an hour.
    // temp is in tenths of a degree.
    const QString bat = QStringLiteral("sys/class/power_supply/BAT0/");
    set(bat + QStringLiteral("type"), QStringLiteral("Battery"));
    set(bat + QStringLiteral("scope"), QStringLiteral("System"));
    set(bat + QStringLiteral("present"), QStringLiteral("1"));
    set(bat + QStringLiteral("status"), QStringLiteral("Charging"));
    set(bat + QStringLiteral("voltage_min_design"), QStringLiteral("15440000"));   // 15.44 V
    set(bat + QStringLiteral("voltage_now"), QStringLiteral("17012000"));
    set(bat + QStringLiteral("energy_full_design"), QStringLiteral("57000000"));   // 57 Wh
    set(bat + QStringLiteral("energy_full"), QStringLiteral("50160000"));          // 88 %
    set(bat + QStringLiteral("energy_now"), QStringLiteral("30096000"));
    set(bat + QStringLiteral("power_now"), QStringLiteral("20064000"));            // 1 h to full
    set(bat + QStringLiteral("capacity"), QStringLiteral("60"));
    set(bat + QStringLiteral("cycle_count"), QStringLiteral("212"));
    set(bat + QStringLiteral("temp"), QStringLiteral("305"));                       // 30.5 °C
    const QString ac = QStringLiteral("sys/class/power_supply/AC/");
    set(ac + QStringLiteral("type"), QStringLiteral("Mains"));
    set(ac + QStringLiteral("online"), QStringLiteral("1"));
    // A wireless mouse's own battery: not the machine's.
    const QString mouse = QStringLiteral("sys/class/power_supply/hidpp_battery_0/");
    set(mouse + QStringLiteral("type"), QStringLiteral("Battery"));
    set(mouse + QStringLiteral("scope"), QStringLiteral("Device"));

    // size counts 512-byte sectors, so 1,953,525,168 × 512 is some 1.0 TB. Partitions are
    // subdirectories named after the disk, and rotational 0 marks a solid-state disk.
    const QString disk = QStringLiteral("sys/block/nvme0n1/");
    createDir(disk + QStringLiteral("nvme0n1p1"));
    createDir(disk + QStringLiteral("nvme0n1p2"));
    set(disk + QStringLiteral("device/model"), QStringLiteral("Samsung SSD 980 PRO 1TB"));
    set(disk + QStringLiteral("size"), QStringLiteral("1953525168"));
    set(disk + QStringLiteral("queue/rotational"), QStringLiteral("0"));
    set(disk + QStringLiteral("queue/discard_max_bytes"), QStringLiteral("2199023255040"));
    set(disk + QStringLiteral("removable"), QStringLiteral("0"));

    // Devices are named by bus and port path, and interfaces add a colon and
    // configuration.interface. Interface class 09 is a hub and 03 is HID. 1-2.1 and 1-2.3 hang off
    // the hub at 1-2.
    const QString usb = QStringLiteral("sys/bus/usb/devices/");
    set(usb + QStringLiteral("usb1/product"), QStringLiteral("xHCI Host Controller"));
    set(usb + QStringLiteral("1-0:1.0/bInterfaceClass"), QStringLiteral("09"));
    set(usb + QStringLiteral("1-2/product"), QStringLiteral("USB2.0 Hub"));
    set(usb + QStringLiteral("1-2.1/product"), QStringLiteral("Magic Keyboard"));
    set(usb + QStringLiteral("1-2.1/manufacturer"), QStringLiteral("Apple Inc."));
    set(usb + QStringLiteral("1-2.3/product"), QStringLiteral("USB Receiver"));
    set(usb + QStringLiteral("1-2.1:1.0/bInterfaceClass"), QStringLiteral("03"));
    createDir(usb + QStringLiteral("1-4")); // no product name

    // Of the two devices under domain0, only 0-1 has a vendor name.
    const QString tb = QStringLiteral("sys/bus/thunderbolt/devices/");
    set(tb + QStringLiteral("domain0/security"), QStringLiteral("user"));
    set(tb + QStringLiteral("0-0/device_name"), QStringLiteral("ThinkPad X1 Carbon"));
    set(tb + QStringLiteral("0-1/device_name"), QStringLiteral("CalDigit TS4"));
    set(tb + QStringLiteral("0-1/vendor_name"), QStringLiteral("CalDigit, Inc."));
}

void MachineTree::desktop()
{
    // Every field but board_name holds a placeholder firmware string.
    const QString dmi = QStringLiteral("sys/devices/virtual/dmi/id/");
    set(dmi + QStringLiteral("sys_vendor"), QStringLiteral("To Be Filled By O.E.M."));
    set(dmi + QStringLiteral("product_name"), QStringLiteral("To Be Filled By O.E.M."));
    set(dmi + QStringLiteral("product_version"), QStringLiteral("To Be Filled By O.E.M."));
    set(dmi + QStringLiteral("board_name"), QStringLiteral("B550 Steel Legend"));
    cpuAndMemory(2, QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor"), 32'000'000);

    // This supply is named ACAD, not AC, and there is no battery at all.
    const QString ac = QStringLiteral("sys/class/power_supply/ACAD/");
    set(ac + QStringLiteral("type"), QStringLiteral("Mains"));
    set(ac + QStringLiteral("online"), QStringLiteral("1"));

    // 7,814,037,168 sectors are some 4.0 TB; rotational 1 marks a spinning disk, and
    // discard_max_bytes is 0.
    const QString disk = QStringLiteral("sys/block/sda/");
    createDir(disk + QStringLiteral("sda1"));
    set(disk + QStringLiteral("device/model"), QStringLiteral("WDC WD40EFRX-68N"));
    set(disk + QStringLiteral("size"), QStringLiteral("7814037168"));
    set(disk + QStringLiteral("queue/rotational"), QStringLiteral("1"));
    set(disk + QStringLiteral("queue/discard_max_bytes"), QStringLiteral("0"));
    set(disk + QStringLiteral("removable"), QStringLiteral("0"));
    // The USB devices folder exists but holds no devices.
    createDir(QStringLiteral("sys/bus/usb/devices"));
}
