#pragma once

#include "TestDir.h"

#include <QList>
#include <QPair>
#include <QString>

// Fixture /sys and /proc trees of three machines, for the hardware readers:
// - a laptop: DMI names, 4 processors, a BAT0 reporting in µWh and charging on
//   mains, an NVMe drive (partition nvme0n1p2), USB devices behind a hub with
//   root hubs and interfaces beside them, a Thunderbolt dock;
// - a desktop: DMI names left at their factory text, no battery, a spinning
//   disk sda, no USB devices;
// - the laptop with broken battery files (text, negative, past 64 bits, a
//   capacity whose conversion to mAh overflows); its design capacity is sound.
class MachineTree : public TestDir
{
public:
    enum class Kind { laptop, desktop, brokenBattery };

    explicit MachineTree(Kind kind);

    // Writes `content` plus a line break to the attribute file at `relative`.
    void set(const QString& relative, const QString& content);

    // The laptop charging over USB-C: its mains supply offline, a Power Delivery
    // port online at 20 V and 3.25 A (65 W).
    void chargeOverUsbC();

    // A thermal zone at `milliCelsius` with its trip points (type, m°C) in order.
    void addThermalZone(int number, qint64 milliCelsius, const QList<QPair<QString, qint64>>& trips);

private:
    void laptop();
    void desktop();
    void cpuAndMemory(int processors, const QString& model, qint64 memTotalKiB);
};
