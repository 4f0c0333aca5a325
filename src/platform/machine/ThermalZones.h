#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kernel's thermal zones (/sys/class/thermal/thermal_zoneN): each zone's
// temperature with the trip points that say when it is too hot, in millidegrees
// Celsius. Values that are missing, unreadable or not above absolute zero are left
// out; at most 64 zones of 32 trip points each are read.
namespace ThermalZones {

struct Zone
{
    QString name;                   // "thermal_zone0"
    qint64 milliCelsius = 0;
    std::optional<qint64> passive;  // the lowest passive trip (a "hot" one where none is)
    std::optional<qint64> critical; // the lowest critical trip
};

// The zones below `root` that report a temperature and a passive or critical trip,
// in name order.
QList<Zone> read(const QString& root);

} // namespace ThermalZones
