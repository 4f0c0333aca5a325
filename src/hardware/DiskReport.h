#pragma once

#include "hardware/StorageHealth.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The startup disk as the disk utility (diskutil info -plist /) and the system
// profile's NVMe report (system_profiler SPNVMeDataType -json) describe it.
namespace DiskReport {

// The container's figures of the disk utility, kept apart from the record
// because the volume's own figures are preferred for free space.
struct Container
{
    qint64 size = 0;
    qint64 free = 0;
};

struct DiskUtility
{
    StorageHealth health;            // names, SMART, kind of disk
    Container container;
    std::optional<QString> physicalStore; // "disk0s2"
};

// The disk utility's property list; nothing when it is not a dictionary.
std::optional<DiskUtility> parseDiskUtility(const QByteArray& plist);

// `health` with the free and total bytes chosen from the container and the
// volume's own figures (free prefers the volume, size the container).
struct VolumeSpace
{
    qint64 available = 0;
    qint64 total = 0;
};
void applySpace(StorageHealth& health, const Container& container, const std::optional<VolumeSpace>& volume);

// `health` with the drive of the NVMe report whose BSD name is the base disk of
// `physicalStore` (the first drive when none is), when the report has drives.
void applyNvme(StorageHealth& health, const QString& output, const std::optional<QString>& physicalStore);

// "disk0" of "disk0s2"; nothing when the store names no disk.
std::optional<QString> baseDisk(const std::optional<QString>& physicalStore);

} // namespace DiskReport
