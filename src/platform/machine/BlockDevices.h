#pragma once

#include <QString>

#include <optional>

// The startup volume and the drive it lives on, as the kernel describes them.
namespace BlockDevices {

struct Volume
{
    QString name;       // the file system's label; empty when it has none
    QString device;     // "nvme0n1p2", "dm-0" (links under /dev resolved, no "/dev/")
    QString fileSystem; // "ext4"
    qint64 available = 0;
    qint64 total = 0;
};

// The mounted volume holding `path`; nothing when it cannot be read.
std::optional<Volume> volumeOf(const QString& path);

// The name the startup volume goes by where the Mac's would show: its label,
// else "/".
QString startupVolumeName(const Volume& volume);
// The same for the volume mounted at "/" now ("/" when it cannot be read).
QString startupVolumeName();

struct Drive
{
    QString name;                    // the whole disk: "nvme0n1"
    std::optional<QString> model;
    std::optional<qint64> capacity;  // bytes
    std::optional<bool> solidState;  // from the rotational flag
    std::optional<QString> trim;     // "Yes" when the drive takes discards, else "No"
    // False for a disk marked removable or attached over USB, true for any other
    // whose flags could be read.
    std::optional<bool> internal;
};

// The whole disk behind the block device `device` below `root`: the disk itself,
// the disk of a partition, or, for a mapped device (device-mapper, md), the disk
// under it, followed down its slaves (the first by name where it spans several);
// nothing when it cannot be found.
std::optional<Drive> driveOf(const QString& root, const QString& device);

} // namespace BlockDevices
