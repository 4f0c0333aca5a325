/*
 * Describes storage. volumeOf asks QStorageInfo for the mounted volume holding a path. driveOf
 * finds the whole disk behind a device name by reading block-device folders below a given root,
 * then reads its model, capacity, rotation and discard limit from files there. An attribute that
 * is missing or out of range is left at its default.
 */
#include "platform/BlockDevices.h"

#include "platform/SysFiles.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace BlockDevices {

namespace {

const QString blockFolder = QStringLiteral("sys/block/");

// Mapped devices (LVM, LUKS) sit on other block devices; follow a lone one down.
constexpr int maxMappingDepth = 8;

std::optional<QString> wholeDiskOf(const QString& root, const QString& device, int depth)
{
    // A slash in the name could leave the block folder. The depth cap ends a chain of mappings
    // that would otherwise never stop.
    if (device.isEmpty() || device.contains(u'/') || depth > maxMappingDepth)
        return std::nullopt;
    // A name listed directly is a disk or a mapped device. With exactly one underlying device the
    // walk goes down to it; e.g. dm-0 over sda2 recurses to sda2, which the scan below finds
    // inside sda.
    if (SysFiles::entries(root, blockFolder).contains(device)) {
        const QStringList under = SysFiles::entries(root, blockFolder + device + QStringLiteral("/slaves"));
        if (under.size() == 1)
            return wholeDiskOf(root, under.first(), depth + 1);
        // With zero or several underlying devices there is no single disk, so this device is the
        // answer.
        return device;
    }
    // Otherwise the name is taken as a partition, and its disk is the first one whose folder lists
    // it.
    for (const QString& disk : SysFiles::entries(root, blockFolder)) {
        if (SysFiles::entries(root, blockFolder + disk).contains(device))
            return disk;
    }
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
    const QString resolved = QFileInfo(device).canonicalFilePath();
    // A link such as a mapper path is resolved to its target's name, e.g. dm-0. If it cannot be
    // resolved, the given name is used.
    volume.device = QFileInfo(resolved.isEmpty() ? device : resolved).fileName();
    volume.fileSystem = QString::fromLatin1(storage.fileSystemType());
    volume.available = storage.bytesAvailable();
    volume.total = storage.bytesTotal();
    return volume;
}

QString startupVolumeName(const Volume& volume)
{
    // An unnamed root volume is shown as "/".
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
    // The size file counts 512-byte sectors. A zero count or a product that overflows leaves the
    // capacity unset.
    if (const auto sectors = SysFiles::integer(root, folder + QStringLiteral("size"));
        sectors && *sectors > 0 && !qMulOverflow(*sectors, qint64(512), &bytes))
        drive.capacity = bytes;
    // Only 0 or 1 is accepted; anything else leaves solidState unset.
    if (const auto rotational = SysFiles::integer(root, folder + QStringLiteral("queue/rotational"));
        rotational == 0 || rotational == 1)
        drive.solidState = rotational == 0;
    // A nonzero discard limit means the drive accepts discards; a negative or missing value leaves
    // trim unset.
    if (const auto discard = SysFiles::integer(root, folder + QStringLiteral("queue/discard_max_bytes")); discard && *discard >= 0)
        drive.trim = *discard > 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    return drive;
}

} // namespace BlockDevices
