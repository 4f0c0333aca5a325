#pragma once

#include "hardware/BatteryInfo.h"
#include "hardware/ConnectedDevice.h"
#include "hardware/SpeedResult.h"
#include "hardware/StorageHealth.h"
#include "hardware/StorageHistory.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The texts and status colours of the Battery & Hardware screen's cards.
namespace HardwareTexts {

// Status colours.
QColor green();
QColor amber();
QColor orange();
QColor red();
QColor blue();

// 45 → "45m"; 125 → "2h 5m".
QString formatMinutes(qint64 minutes);
// "Charging · 45m to full", "Fully charged", "Plugged in, not charging", "On battery · 2h 5m left".
QString chargeStateText(const BatteryInfo& battery);
// Bits per second as megabits: one decimal below 100, none from 100 on.
QString mbps(double bitsPerSecond);
// Whole days, hours and minutes, at most three units ("3d 4h 12m"); "—" for none.
QString uptime(double seconds);

// The health ring: its value (capped at 1), colour and percent text.
double healthValue(const BatteryInfo& battery);
QColor healthColor(const BatteryInfo& battery);
QString healthPercent(const BatteryInfo& battery);
// "Cycles 212 of 1000"; the bar is red past the limit.
QString cyclesText(const BatteryInfo& battery);
// "3248 / 3691 mAh" ("—" for an unknown figure).
QString fullOfDesign(const BatteryInfo& battery);
// "96 W connected", "Connected" or "Not connected".
QString powerAdapter(const BatteryInfo& battery);
// The charge figure: "60%", "—" when unknown.
QString chargePercent(const BatteryInfo& battery);

// The used share as whole percent, cut toward zero ("87%").
QString usedPercent(const StorageHealth& storage);
// "APFS · disk3s1s1", leaving out the empty ones.
QString format(const StorageHealth& storage);
// "Solid state", "Hard disk", with ", external" for a disk known to be external.
std::optional<QString> type(const StorageHealth& storage);

// "Bluetooth · Headphones"; the kind alone without a detail.
QString deviceSubtitle(const ConnectedDevice& device);

// "2.5 GB less free than 3 days ago" over the window's first and last samples.
QString historyChange(const QList<StorageHistory::Sample>& samples, const QDateTime& now);

// "812 RPM (Medium)"; "21 ms".
QString responsiveness(double rpm);
QString latency(double milliseconds);
// "Measuring download, upload and responsiveness… 20s".
QString measuring(double elapsedSeconds);
// The progress of a test running `elapsedSeconds`: evenly to 95 % at 42.75 s, then held.
double speedProgress(double elapsedSeconds);

} // namespace HardwareTexts
