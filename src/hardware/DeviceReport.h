#pragma once

#include "hardware/ConnectedDevice.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// The USB, Thunderbolt and Bluetooth sections of the system profile
// (system_profiler SPUSBDataType SPUSBHostDataType SPThunderboltDataType
// SPBluetoothDataType -json).
namespace DeviceReport {

// USB devices first (hubs left out, their devices kept), then Thunderbolt, then
// connected Bluetooth devices with their battery levels.
QList<ConnectedDevice> parseDevices(const QJsonObject& json);

// The profile in a tool's output, from its first "{" on; nothing without one.
std::optional<QJsonObject> profileOf(const QString& output);

} // namespace DeviceReport
