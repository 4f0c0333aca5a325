#pragma once

#include <QString>

// Linux has no Full Disk Access gate: the probe reports granted unless a probe
// file is set, in which case access means that file opens for reading.
namespace FullDiskAccess {

bool granted();
// Opens the system settings page where the access is granted.
void openSettings();
void setProbeFile(const QString& path); // empty = no gate

} // namespace FullDiskAccess
