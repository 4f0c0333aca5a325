#pragma once

#include <QString>

#include <optional>

// A volume's size and the space an ordinary user may still fill, from one statvfs
// call: the same figures as QStorageInfo's bytesTotal and bytesAvailable, without
// reading the mount table and the disk labels, so it is cheap enough to sample
// every few seconds. Use QStorageInfo where a name or a device is shown.
struct DiskSpace
{
    qint64 total = 0; // bytes of the volume
    qint64 free = 0;  // bytes available to an unprivileged user

    // The volume holding `path`; nothing when it cannot be read.
    static std::optional<DiskSpace> of(const QString& path);
};
