/*
 * Lists the thermal zones under a root's sys/class/thermal folder that report a live temperature
 * and at least one usable trip point. Each thermal_zone folder's temp file is read, then its
 * numbered trip points until a type file is missing, keeping the lowest passive, hot and critical
 * values; a zone with no passive trip takes its lowest hot one instead.
 */
#include "platform/ThermalZones.h"

#include "platform/SysFiles.h"

namespace ThermalZones {

namespace {

const QString thermalFolder = QStringLiteral("sys/class/thermal/");
constexpr int maxZones = 64;
constexpr int maxTrips = 32;
// A zone whose sensor is off reads at or below absolute zero; a disabled trip reads
// 0 or less.
constexpr qint64 absoluteZero = -273'150;

void keepLowest(std::optional<qint64>& trip, qint64 value)
{
    if (!trip || value < *trip)
        trip = value;
}

std::optional<Zone> zoneAt(const QString& root, const QString& name)
{
    const QString folder = thermalFolder + name + u'/';
    const std::optional<qint64> temperature = SysFiles::integer(root, folder + QStringLiteral("temp"));
    if (!temperature || *temperature <= absoluteZero)
        return std::nullopt;
    Zone zone{name, *temperature, std::nullopt, std::nullopt};
    std::optional<qint64> hot;
    for (int trip = 0; trip < maxTrips; ++trip) {
        const QString prefix = folder + QStringLiteral("trip_point_%1_").arg(trip);
        const std::optional<QString> type = SysFiles::text(root, prefix + QStringLiteral("type"));
        const std::optional<qint64> value = SysFiles::integer(root, prefix + QStringLiteral("temp"));
        // Trip numbers are read without gaps: the first missing type file ends the scan for this
        // zone.
        if (!type)
            break;
        if (!value || *value <= 0)
            continue;
        if (type == QStringLiteral("passive"))
            keepLowest(zone.passive, *value);
        else if (type == QStringLiteral("hot"))
            keepLowest(hot, *value);
        else if (type == QStringLiteral("critical"))
            keepLowest(zone.critical, *value);
    }
    if (!zone.passive)
        zone.passive = hot;
    if (!zone.passive && !zone.critical)
        return std::nullopt;
    return zone;
}

} // namespace

QList<Zone> read(const QString& root)
{
    QList<Zone> zones;
    int seen = 0;
    for (const QString& name : SysFiles::entries(root, thermalFolder)) {
        // Only the first 64 matching names are read, in name order, so thermal_zone10 is counted
        // before thermal_zone2.
        if (!name.startsWith(QLatin1String("thermal_zone")) || ++seen > maxZones)
            continue;
        if (const std::optional<Zone> zone = zoneAt(root, name))
            zones.append(*zone);
    }
    return zones;
}

} // namespace ThermalZones
