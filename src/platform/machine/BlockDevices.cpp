/*
 * Describes storage from two sources: the volume holding a path, through QStorageInfo, and the
 * physical drive behind a kernel block device, through files under sys/block below a given root.
 * driveOf first walks a partition up to its disk and a mapped device down to the disk beneath it,
 * then reads model, size, rotation, discard support and removability from that disk's folder; a
 * field it cannot read keeps its default rather than failing the result.
 */
#include "platform/machine/BlockDevices.h"

#include "platform/files/RealPath.h"
#include "platform/machine/SysFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace BlockDevices {

namespace {

const QString blockFolder = QStringLiteral("sys/block/");

// Mapped devices (LVM, LUKS, RAID) sit on other block devices, maybe several deep.
constexpr int maxMappingDepth = 8;

// The disk of `device` when it is a partition; the device itself when it is a disk.
std::optional<QString> diskOf(const QString& root, const QString& device)
{
    // A whole disk is listed directly under sys/block; a partition appears only as a subfolder of
    // its disk, such as sda1 inside sda.
    const QStringList disks = SysFiles::entries(root, blockFolder);
    if (disks.contains(device))
        return device;
    for (const QString& disk : disks) {
        if (SysFiles::entries(root, blockFolder + disk).contains(device))
            return disk;
    }
    return std::nullopt;
}

std::optional<QString> wholeDiskOf(const QString& root, const QString& device, int depth)
{
    // Names with '/' are refused so paths stay in one device's folder, and the depth bound stops
    // the walk at 8 mappings even if slaves form a cycle.
    if (device.isEmpty() || device.contains(u'/') || depth > maxMappingDepth)
        return std::nullopt;
    const std::optional<QString> disk = diskOf(root, device);
    if (!disk)
        return std::nullopt;
    // Only the first device listed under slaves is followed, so a device spanning several disks
    // resolves to that one.
    const QStringList under = SysFiles::entries(root, blockFolder + *disk + QStringLiteral("/slaves"));
    if (under.isEmpty())
        return disk;
    return wholeDiskOf(root, under.first(), depth + 1);
}

// Whether the disk's device sits below a USB bus ("…/usb2/2-1/…/block/sdb").
bool onUsb(const QString& root, const QString& disk)
{
    static const QRegularExpression usbBus(QStringLiteral("/usb[0-9]+/"));
    const std::optional<QString> device = RealPath::of(QDir::cleanPath(root + u'/' + blockFolder + disk));
    return device && usbBus.match(*device).hasMatch();
}

std::optional<bool> internalOf(const QString& root, const QString& disk)
{
    const std::optional<qint64> removable = SysFiles::integer(root, blockFolder + disk + QStringLiteral("/removable"));
    // USB wins over a removable flag of 0; with no readable flag and no USB path, whether the disk
    // is internal stays unknown.
    if (removable == 1 || onUsb(root, disk))
        return false;
    if (removable == 0)
        return true;
    return std::nullopt;
}

} // namespace

std::optional<Volume> volumeOf(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    Volume volume;
    volume.name = storage.name();
    const QString device = QString::fromLocal8Bit(storage.device());
    // A device given as a link, such as one under /dev/mapper, is reduced to the kernel name it
    // resolves to; one that does not resolve keeps its own last part.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    volume.device = QFileInfo(resolved.isEmpty() ? device : resolved).fileName();
    volume.fileSystem = QString::fromLatin1(storage.fileSystemType());
    volume.available = storage.bytesAvailable();
    volume.total = storage.bytesTotal();
    return volume;
}

QString startupVolumeName(const Volume& volume)
{
    return volume.name.isEmpty() ? QStringLiteral("/") : volume.name;
}

QString startupVolumeName()
{
    const std::optional<Volume> volume = volumeOf(QStringLiteral("/"));
    return volume ? startupVolumeName(*volume) : QStringLiteral("/");
}

std::optional<Drive> driveOf(const QString& root, const QString& device)
{
    const std::optional<QString> disk = wholeDiskOf(root, device, 0);
    if (!disk)
        return std::nullopt;
    const QString folder = blockFolder + *disk + u'/';
    Drive drive;
    drive.name = *disk;
    drive.model = SysFiles::text(root, folder + QStringLiteral("device/model"));
    qint64 bytes = 0;
    // The size file counts 512-byte sectors: 1953525168 sectors give 1000204886016 bytes; an
    // overflowing product leaves capacity unset.
    if (const auto sectors = SysFiles::integer(root, folder + QStringLiteral("size"));
        sectors && *sectors > 0 && !qMulOverflow(*sectors, qint64(512), &bytes))
        drive.capacity = bytes;
    if (const auto rotational = SysFiles::integer(root, folder + QStringLiteral("queue/rotational"));
        rotational == 0 || rotational == 1)
        drive.solidState = rotational == 0;
    // A positive discard limit means TRIM is supported; a missing or negative value leaves it
    // unset.
    if (const auto discard = SysFiles::integer(root, folder + QStringLiteral("queue/discard_max_bytes")); discard && *discard >= 0)
        drive.trim = *discard > 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    drive.internal = internalOf(root, *disk);
    return drive;
}

} // namespace BlockDevices
