#pragma once

#include "hardware/BatteryInfo.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// The battery's registry entry (ioreg -rn AppleSmartBattery -a) read into a
// BatteryInfo.
namespace BatteryReport {

// Nothing when the bytes are no property list holding an entry, the entry says
// no battery is installed, or neither a design capacity nor a charge can be read.
std::optional<BatteryInfo> parseBattery(const QByteArray& plist);

// The same for an entry already read.
std::optional<BatteryInfo> fromEntry(const QVariantMap& entry);

// A minutes-remaining figure kept only within 1…65534 (65535 means "unknown").
std::optional<qint64> minutesInRange(std::optional<qint64> minutes);

} // namespace BatteryReport
