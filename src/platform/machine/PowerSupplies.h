#pragma once

#include <QString>

#include <optional>

// The kernel's power supplies (/sys/class/power_supply): the system battery and
// the external power connected to the machine. Capacities come in µAh ("charge_*")
// or µWh ("energy_*", turned into mAh through the design minimum voltage); every
// value that is missing, negative, unreadable or too large to convert stays absent.
namespace PowerSupplies {

struct Battery
{
    QString name;                          // BAT0
    std::optional<qint64> designMah;
    std::optional<qint64> fullMah;
    std::optional<qint64> nowMah;
    std::optional<qint64> capacityPercent; // the kernel's own charge figure
    std::optional<qint64> cycleCount;
    QString status;                        // Charging, Discharging, Full, Not charging, Unknown
    std::optional<double> temperatureC;    // "temp" is in tenths of a degree
    std::optional<double> voltage;         // volts
    std::optional<qint64> minutesToEmpty;  // while discharging, from the present draw
    std::optional<qint64> minutesToFull;   // while charging
};

// The first system battery below `root` (a supply of type Battery that powers the
// machine, not a device's), in name order; nothing without one or when it says
// it is not present.
std::optional<Battery> battery(const QString& root);

// Whether a battery could be at `celsius`: a sensor's figure outside what cells
// survive is a fault, not a reading.
bool isBatteryTemperature(double celsius);

struct Adapter
{
    // The rated power, voltage_max (µV) × current_max (µA) / 10¹², to the nearest
    // watt; absent when the supply does not report both.
    std::optional<qint64> watts;
};

// The external power connected now: every supply that powers the machine and is no
// battery (Mains, USB, USB_C, USB_PD…: a laptop charges over USB-C too) and reports
// itself online; of several, the one with the most watts. Nothing when none is online.
std::optional<Adapter> adapter(const QString& root);

} // namespace PowerSupplies
