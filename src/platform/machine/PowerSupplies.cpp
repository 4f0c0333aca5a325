/*
 * Reads the system battery and the external power from the kernel's power-supply folders below a
 * root. Supply wraps one supply's folder and turns its attribute files into text or numbers
 * through SysFiles, and count rejects negatives. battery takes the first supply that
 * isSystemBattery accepts, and read fills every Battery field from it, with readTimes last.
 * adapter walks all supplies and keeps the online one with the most watts.
 */
#include "platform/machine/PowerSupplies.h"

#include "platform/machine/SysFiles.h"

#include <cmath>

namespace PowerSupplies {

namespace {

const QString supplies = QStringLiteral("sys/class/power_supply");

// One supply's attribute files.
class Supply
{
public:
    Supply(const QString& root, const QString& name)
        : m_root(root)
        , m_folder(supplies + u'/' + name + u'/')
    {
    }

    std::optional<QString> text(const QString& attribute) const
    {
        return SysFiles::text(m_root, m_folder + attribute);
    }

    std::optional<qint64> figure(const QString& attribute) const
    {
        return SysFiles::integer(m_root, m_folder + attribute);
    }

    // A figure that cannot be negative.
    std::optional<qint64> count(const QString& attribute) const
    {
        const std::optional<qint64> value = figure(attribute);
        if (!value || *value < 0)
            return std::nullopt;
        return value;
    }

    // A capacity in mAh from "charge_X" (µAh) or "energy_X" (µWh at the design
    // minimum voltage in µV: µWh / µV is Ah).
    std::optional<qint64> milliampHours(const QString& which) const
    {
        // charge_X is in µAh, so 5000000 becomes 5000 mAh.
        if (const auto charge = count(QStringLiteral("charge_") + which))
            return *charge / 1000;
        const auto energy = count(QStringLiteral("energy_") + which);
        const auto volts = count(QStringLiteral("voltage_min_design"));
        if (!energy || !volts || *volts == 0)
            return std::nullopt;
        qint64 scaled = 0;
        // µWh × 1000 / µV gives mAh: 57000000 µWh at 11400000 µV is 5000 mAh. The multiplication
        // is checked, so a huge figure gives nothing instead of wrapping.
        if (qMulOverflow(*energy, qint64(1000), &scaled))
            return std::nullopt;
        return scaled / *volts;
    }

private:
    QString m_root;
    QString m_folder;
};

bool isSystemBattery(const Supply& supply)
{
    // A supply without a scope file counts as the system's, because only an explicit "Device"
    // excludes it.
    return supply.text(QStringLiteral("type")) == QStringLiteral("Battery")
        && supply.text(QStringLiteral("scope")) != QStringLiteral("Device");
}

// Hours as whole minutes; nothing for a figure that is not finite or too large.
std::optional<qint64> minutesOf(double hours)
{
    const double minutes = std::round(hours * 60);
    // The bound keeps the cast to qint64 in range; 2.5 hours become 150 minutes.
    if (!std::isfinite(minutes) || minutes < 0 || minutes > 1e9)
        return std::nullopt;
    return qint64(minutes);
}

// The present draw (µA or µW, matching the capacity files) turned into times.
void readTimes(const Supply& supply, Battery& battery)
{
    // Whether charge_now exists picks the unit, and the rate is read in the matching one (µA with
    // µAh, µW with µWh), so their ratio is hours: 2500000 µAh at 1000000 µA is 2.5 h.
    const bool charges = supply.count(QStringLiteral("charge_now")).has_value();
    const QString unit = charges ? QStringLiteral("charge_") : QStringLiteral("energy_");
    const auto rate = supply.count(charges ? QStringLiteral("current_now") : QStringLiteral("power_now"));
    const auto now = supply.count(unit + QStringLiteral("now"));
    const auto full = supply.count(unit + QStringLiteral("full"));
    // A zero rate would divide by zero, so with no draw both times stay absent.
    if (!rate || *rate == 0 || !now)
        return;
    // Only Discharging and Charging give a time; Full, Not charging and Unknown leave both absent,
    // and a charge above full gives no time to full.
    if (battery.status == QStringLiteral("Discharging"))
        battery.minutesToEmpty = minutesOf(double(*now) / double(*rate));
    else if (battery.status == QStringLiteral("Charging") && full && *full >= *now)
        battery.minutesToFull = minutesOf(double(*full - *now) / double(*rate));
}

// Watts from the largest voltage and current the supply offers; nothing when either
// is missing or zero, or the product does not fit.
std::optional<qint64> wattsOf(const Supply& supply)
{
    const auto microvolts = supply.count(QStringLiteral("voltage_max"));
    const auto microamps = supply.count(QStringLiteral("current_max"));
    constexpr qint64 perWatt = 1'000'000'000'000; // µV × µA
    qint64 product = 0;
    if (!microvolts || !microamps || qMulOverflow(*microvolts, *microamps, &product))
        return std::nullopt;
    // Rounds half up: 20000000 µV × 3250000 µA is 65 × 10¹², so 65 W; a remainder of half a watt
    // or more adds one.
    const qint64 watts = product / perWatt + (product % perWatt >= perWatt / 2 ? 1 : 0);
    // A product under half a watt rounds to 0 and then counts as not reported.
    if (watts <= 0)
        return std::nullopt;
    return watts;
}

Battery read(const Supply& supply, const QString& name)
{
    Battery battery;
    battery.name = name;
    battery.designMah = supply.milliampHours(QStringLiteral("full_design"));
    battery.fullMah = supply.milliampHours(QStringLiteral("full"));
    battery.nowMah = supply.milliampHours(QStringLiteral("now"));
    battery.capacityPercent = supply.count(QStringLiteral("capacity"));
    battery.cycleCount = supply.count(QStringLiteral("cycle_count"));
    battery.status = supply.text(QStringLiteral("status")).value_or(QStringLiteral("Unknown"));
    // The temperature is kept only inside isBatteryTemperature's range; 315 tenths give 31.5 °C.
    if (const auto tenths = supply.figure(QStringLiteral("temp")); tenths && isBatteryTemperature(double(*tenths) / 10.0))
        battery.temperatureC = double(*tenths) / 10.0;
    if (const auto microvolts = supply.count(QStringLiteral("voltage_now")); microvolts && *microvolts > 0)
        battery.voltage = double(*microvolts) / 1e6;
    readTimes(supply, battery);
    return battery;
}

} // namespace

bool isBatteryTemperature(double celsius)
{
    return celsius >= -40.0 && celsius <= 100.0;
}

std::optional<Battery> battery(const QString& root)
{
    for (const QString& name : SysFiles::entries(root, supplies)) {
        const Supply supply(root, name);
        if (!isSystemBattery(supply))
            continue;
        // A missing present file gives nothing, which is not equal to 0, so only an explicit 0
        // marks the battery absent; either way the search stops at the first system battery.
        if (supply.count(QStringLiteral("present")) == 0)
            return std::nullopt;
        return read(supply, name);
    }
    return std::nullopt;
}

std::optional<Adapter> adapter(const QString& root)
{
    std::optional<Adapter> connected;
    for (const QString& name : SysFiles::entries(root, supplies)) {
        const Supply supply(root, name);
        const std::optional<QString> type = supply.text(QStringLiteral("type"));
        const bool powersMachine = supply.text(QStringLiteral("scope")) != QStringLiteral("Device");
        // Only an online value of exactly 1 counts; a missing online file skips the supply.
        if (!type || type == QStringLiteral("Battery") || !powersMachine || supply.count(QStringLiteral("online")) != 1)
            continue;
        const std::optional<qint64> watts = wattsOf(supply);
        // A supply without watts counts as 0, so on a tie the earlier supply stays, and a later
        // one replaces it only when it has more watts.
        if (!connected || watts.value_or(0) > connected->watts.value_or(0))
            connected = Adapter{watts};
    }
    return connected;
}

} // namespace PowerSupplies
