/*
 * Lists the kernel's thermal zones with their temperatures and trip limits, read through SysFiles
 * below a root folder. zoneNames orders the thermal_zoneN entries by number, and read keeps the
 * first 64 of them. zoneAt reads each zone's temperature and its numbered trip points. It drops a
 * zone with no usable reading or with no passive, hot or critical limit.
 */
#include "platform/machine/ThermalZones.h"

#include "platform/machine/SysFiles.h"

#include <algorithm>

namespace ThermalZones {

namespace {

const QString thermalFolder = QStringLiteral("sys/class/thermal/");
constexpr int maxZones = 64;
constexpr int maxTrips = 32;
// A zone whose sensor is off reads at or below absolute zero; a disabled trip reads
// 0 or less.
constexpr qint64 absoluteZero = -273'150;

// When several trips share a type, the smallest value is kept, since it is the first limit
// reached.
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
    // Trips are read from 0 until the first missing type file, so a gap in the numbering ends the
    // search. For example, trip 0 "hot" at 90000 and trip 1 "critical" at 105000 give passive
    // 90000 and critical 105000.
    for (int trip = 0; trip < maxTrips; ++trip) {
        const QString prefix = folder + QStringLiteral("trip_point_%1_").arg(trip);
        const std::optional<QString> type = SysFiles::text(root, prefix + QStringLiteral("type"));
        const std::optional<qint64> value = SysFiles::integer(root, prefix + QStringLiteral("temp"));
        if (!type)
            break;
        // A trip at 0 or below, or one without a number, is skipped without ending the search.
        if (!value || *value <= 0)
            continue;
        if (type == QStringLiteral("passive"))
            keepLowest(zone.passive, *value);
        else if (type == QStringLiteral("hot"))
            keepLowest(hot, *value);
        else if (type == QStringLiteral("critical"))
            keepLowest(zone.critical, *value);
    }
    // A "hot" trip counts as the passive limit only when the zone has no passive trip at all.
    if (!zone.passive)
        zone.passive = hot;
    if (!zone.passive && !zone.critical)
        return std::nullopt;
    return zone;
}

// The zones' names in the order of their numbers (thermal_zone2 before thermal_zone10);
// a name without a number is none of the kernel's.
QStringList zoneNames(const QString& root)
{
    const QLatin1String prefix("thermal_zone");
    QList<std::pair<quint32, QString>> numbered;
    for (const QString& name : SysFiles::entries(root, thermalFolder)) {
        // A name needs a digit right after the prefix, so "thermal_zone" alone and names such as
        // "thermal_zone_x" are left out.
        if (!name.startsWith(prefix) || name.size() == prefix.size() || !name.at(prefix.size()).isDigit())
            continue;
        bool isNumber = false;
        const quint32 number = QStringView(name).sliced(prefix.size()).toUInt(&isNumber);
        if (isNumber)
            numbered.append({number, name});
    }
    // The pairs sort by number first: SysFiles::entries sorts by name, which would put
    // thermal_zone10 before thermal_zone2.
    std::sort(numbered.begin(), numbered.end());
    QStringList names;
    for (const auto& zone : numbered)
        names.append(zone.second);
    return names;
}

} // namespace

QList<Zone> read(const QString& root)
{
    QList<Zone> zones;
    // The cap of 64 is applied before zones are dropped, so fewer than 64 may come back even when
    // more folders exist.
    for (const QString& name : zoneNames(root).mid(0, maxZones)) {
        if (const std::optional<Zone> zone = zoneAt(root, name))
            zones.append(*zone);
    }
    return zones;
}

} // namespace ThermalZones
