/*
 * Turns a power-source property list into a BatteryInfo. parseBattery parses the bytes, entryOf
 * takes the root dictionary or the first dictionary of a root array, and fromEntry reads its keys
 * leniently. Capacities may be absolute or percentages, judged from the maximum and design
 * figures, and that choice shapes both the full charge and the charge percent. Missing or
 * malformed keys fall back to defaults or leave optional fields empty rather than failing the
 * whole reading.
 */
#include "hardware/BatteryReport.h"

#include "platform/formats/PropertyList.h"
#include "platform/machine/PowerSupplies.h"
#include "util/Lenient.h"

#include <algorithm>

namespace BatteryReport {

namespace {

std::optional<qint64> intOf(const QVariantMap& entry, const QString& key)
{
    return Lenient::integer(entry.value(key));
}

bool flagOf(const QVariantMap& entry, const QString& key)
{
    const QVariant value = entry.value(key);
    // Only a real boolean true counts; a number or string under the key reads as false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QVariantMap> entryOf(const QVariant& root)
{
    if (root.typeId() == QMetaType::QVariantMap)
        return root.toMap();
    if (root.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = root.toList();
    if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list.first().toMap();
}

qint64 cycleLimitOf(const QVariantMap& entry)
{
    // The first key that holds an integer decides; a value below 1 falls back to 1000, as does the
    // absence of both keys.
    for (const QString& key : {QStringLiteral("DesignCycleCount9C"), QStringLiteral("DesignCycleCount70")}) {
        if (const std::optional<qint64> limit = intOf(entry, key))
            return *limit < 1 ? 1000 : *limit;
    }
    return 1000;
}

std::optional<qint64> positiveWatts(const QVariant& details)
{
    const std::optional<qint64> watts = Lenient::integer(details.toMap().value(QStringLiteral("Watts")));
    if (watts && *watts > 0)
        return watts;
    return std::nullopt;
}

std::optional<qint64> adapterWattsOf(const QVariantMap& entry)
{
    if (const auto watts = positiveWatts(entry.value(QStringLiteral("AdapterDetails"))))
        return watts;
    // Used only when AdapterDetails gives no positive wattage; the first raw entry with a positive
    // Watts wins.
    for (const QVariant& details : entry.value(QStringLiteral("AppleRawAdapterDetails")).toList()) {
        if (const auto watts = positiveWatts(details))
            return watts;
    }
    return std::nullopt;
}

// The capacity held when full: the raw or nominal figure, else the maximum
// (a share of the design capacity when the figures are percentages).
std::optional<qint64> fullChargeOf(const QVariantMap& entry, qint64 max, qint64 design, bool percentStyle)
{
    if (const auto raw = intOf(entry, QStringLiteral("AppleRawMaxCapacity")))
        return raw;
    if (const auto nominal = intOf(entry, QStringLiteral("NominalChargeCapacity")))
        return nominal;
    if (percentStyle)
        return Lenient::scaled(max, design, 100);
    return max;
}

std::optional<qint64> chargeOf(qint64 current, qint64 max, bool percentStyle)
{
    // In percentage style CurrentCapacity already is the percent; otherwise e.g. 3000 of 4000
    // gives 75, and a maximum below 1 gives 0 rather than a division by zero.
    if (percentStyle)
        return current;
    if (max < 1)
        return 0;
    return Lenient::rounded(double(current) / double(max) * 100.0);
}

std::optional<double> scaledFigure(std::optional<qint64> raw, double divisor, bool keepNegative)
{
    // Zero counts as not reported; negative values are kept only where asked, as for temperature.
    if (!raw || *raw == 0 || (!keepNegative && *raw < 0))
        return std::nullopt;
    return double(*raw) / divisor;
}

} // namespace

std::optional<qint64> minutesInRange(std::optional<qint64> minutes)
{
    if (minutes && *minutes >= 1 && *minutes <= 65534)
        return minutes;
    return std::nullopt;
}

std::optional<BatteryInfo> fromEntry(const QVariantMap& entry)
{
    const QVariant installed = entry.value(QStringLiteral("BatteryInstalled"));
    // Only an explicit false means no battery; a missing or non-boolean key lets parsing go on.
    if (installed.typeId() == QMetaType::Bool && !installed.toBool())
        return std::nullopt;

    const qint64 design = intOf(entry, QStringLiteral("DesignCapacity")).value_or(0);
    const qint64 max = intOf(entry, QStringLiteral("MaxCapacity")).value_or(0);
    const qint64 current = intOf(entry, QStringLiteral("CurrentCapacity")).value_or(0);
    // E.g. MaxCapacity 95 with DesignCapacity 5000 is percentage style; MaxCapacity 4800 with the
    // same design is absolute.
    const bool percentStyle = max <= 100 && design > 100;
    const std::optional<qint64> charge = chargeOf(current, max, percentStyle);
    // Without a design capacity and without a positive charge, the entry is not treated as a
    // battery.
    if (design <= 0 && charge.value_or(0) <= 0)
        return std::nullopt;

    BatteryInfo info;
    info.designCapacity = design;
    info.fullChargeCapacity = fullChargeOf(entry, max, design, percentStyle);
    if (charge)
        info.chargePercent = int(std::clamp<qint64>(*charge, 0, 100));
    info.cycleCount = intOf(entry, QStringLiteral("CycleCount")).value_or(0);
    info.cycleLimit = cycleLimitOf(entry);
    info.isCharging = flagOf(entry, QStringLiteral("IsCharging"));
    info.pluggedIn = flagOf(entry, QStringLiteral("ExternalConnected"));
    info.fullyCharged = flagOf(entry, QStringLiteral("FullyCharged"));
    info.temperatureC = scaledFigure(intOf(entry, QStringLiteral("Temperature")), 100, true);
    // Temperatures that PowerSupplies rejects are dropped rather than shown.
    if (info.temperatureC && !PowerSupplies::isBatteryTemperature(*info.temperatureC))
        info.temperatureC.reset();
    info.voltage = scaledFigure(intOf(entry, QStringLiteral("Voltage")), 1000, false);
    info.adapterWatts = adapterWattsOf(entry);
    std::optional<qint64> minutes = intOf(entry, QStringLiteral("TimeRemaining"));
    // AvgTimeToEmpty serves only when TimeRemaining is absent; a value outside 1…65534 leaves the
    // estimate empty.
    if (!minutes)
        minutes = intOf(entry, QStringLiteral("AvgTimeToEmpty"));
    info.minutesRemaining = minutesInRange(minutes);
    return info;
}

std::optional<BatteryInfo> parseBattery(const QByteArray& plist)
{
    if (plist.isEmpty())
        return std::nullopt;
    const std::optional<QVariant> root = PropertyList::parse(plist);
    if (!root)
        return std::nullopt;
    const std::optional<QVariantMap> entry = entryOf(*root);
    return entry ? fromEntry(*entry) : std::nullopt;
}

} // namespace BatteryReport
