#pragma once

#include <QString>

// What names a file system whatever device number it gets when mounted (a USB drive
// plugged in again may come back as sdc where it was sdb): its UUID as udev lists it
// under /dev/disk/by-uuid, else the id statfs gives (from the UUID on ext4, btrfs
// and xfs). Empty when neither can be read.
namespace FileSystemId {

QString of(const QString& path);

} // namespace FileSystemId
