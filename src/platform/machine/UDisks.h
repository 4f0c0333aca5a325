#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

// The drive health UDisks2 gives every user over the system bus
// (org.freedesktop.UDisks2): the SMART verdict of an ATA drive and the critical
// warnings of an NVMe drive, found through the block device of the whole disk.
namespace UDisks {

struct Smart
{
    // An ATA drive's SmartFailing, once UDisks2 has read SMART data it supports.
    std::optional<bool> ataFailing;
    // An NVMe drive's critical warnings ("spare", "temperature"…), once read; empty
    // when it has none.
    std::optional<QStringList> nvmeWarnings;
};

// The health of the drive behind /dev/`disk` ("sda", "nvme0n1"); nothing when
// UDisks2 does not answer on `bus` or knows no such drive. Blocking, three seconds
// at most; any thread but the main one.
std::optional<Smart> smartOf(const QDBusConnection& bus, const QString& disk);

} // namespace UDisks
