/*
 * Builds the startup disk's health record from the disk utility's property list and the NVMe
 * report. `parseDiskUtility` reads names, SMART status, kind of disk, container figures and the
 * physical store; `applySpace` then picks free and total bytes, and `applyNvme` adds the model,
 * capacity, TRIM and NVMe SMART of the drive under that store. Values of the wrong type count as
 * missing rather than being converted.
 */
#include "hardware/DiskReport.h"

#include "hardware/JsonValues.h"
#include "platform/formats/PropertyList.h"
#include "util/Lenient.h"

#include <QRegularExpression>

namespace DiskReport {

namespace {

std::optional<QString> textOf(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Text and booleans are turned away before the lenient read, so "512" as text or true never count
// as a size.
std::optional<qint64> numberOf(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    return Lenient::integer(value);
}

std::optional<bool> boolOf(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// The first choice present, else `fallback`; the order of `choices` is the order of preference.
template<class T>
T firstOf(std::initializer_list<std::optional<T>> choices, T fallback)
{
    for (const std::optional<T>& choice : choices) {
        if (choice)
            return *choice;
    }
    return fallback;
}

// The store named in the first `APFSPhysicalStores` entry when that entry is a dictionary with
// one, else `ParentWholeDisk`.
std::optional<QString> physicalStoreOf(const QVariantMap& map)
{
    const QVariantList stores = map.value(QStringLiteral("APFSPhysicalStores")).toList();
    if (!stores.isEmpty() && stores.first().typeId() == QMetaType::QVariantMap) {
        if (auto store = textOf(stores.first().toMap(), QStringLiteral("APFSPhysicalStore")))
            return store;
    }
    return textOf(map, QStringLiteral("ParentWholeDisk"));
}

// Every controller's drives in one list; nothing when the output has no `SPNVMeDataType` array.
QList<QJsonObject> drivesOf(const QString& output)
{
    const std::optional<QJsonObject> root = JsonValues::rootObject(output);
    if (!root || !root->value(QStringLiteral("SPNVMeDataType")).isArray())
        return {};
    QList<QJsonObject> drives;
    for (const QJsonObject& controller : JsonValues::objects(*root, QStringLiteral("SPNVMeDataType")))
        drives += JsonValues::objects(controller, QStringLiteral("_items"));
    return drives;
}

// Needs a non-empty `drives`. When `base` is nothing, a drive without `bsd_name` also compares
// equal and is chosen.
const QJsonObject& chooseDrive(const QList<QJsonObject>& drives, const std::optional<QString>& base)
{
    for (const QJsonObject& drive : drives) {
        if (JsonValues::text(drive, QStringLiteral("bsd_name")) == base)
            return drive;
    }
    return drives.first();
}

} // namespace

std::optional<DiskUtility> parseDiskUtility(const QByteArray& plist)
{
    const std::optional<QVariant> root = PropertyList::parse(plist);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = root->toMap();

    DiskUtility disk;
    StorageHealth& health = disk.health;
    // Missing keys keep the record's own defaults for the volume name and SMART status.
    health.volumeName = textOf(map, QStringLiteral("VolumeName")).value_or(health.volumeName);
    health.device = textOf(map, QStringLiteral("DeviceIdentifier")).value_or(QString());
    health.fileSystem = firstOf<QString>(
        {textOf(map, QStringLiteral("FilesystemUserVisibleName")), textOf(map, QStringLiteral("FilesystemName"))}, {});
    health.smart = textOf(map, QStringLiteral("SMARTStatus")).value_or(health.smart);
    health.solidState = boolOf(map, QStringLiteral("SolidState"));
    health.internalDisk = boolOf(map, QStringLiteral("Internal"));
    // APFS figures first; `TotalSize` and `FreeSpace` serve disks without a container, and 0 when
    // neither is there.
    disk.container.size = firstOf<qint64>(
        {numberOf(map, QStringLiteral("APFSContainerSize")), numberOf(map, QStringLiteral("TotalSize"))}, 0);
    disk.container.free = firstOf<qint64>(
        {numberOf(map, QStringLiteral("APFSContainerFree")), numberOf(map, QStringLiteral("FreeSpace"))}, 0);
    disk.physicalStore = physicalStoreOf(map);
    return disk;
}

void applySpace(StorageHealth& health, const Container& container, const std::optional<VolumeSpace>& volume)
{
    if (!volume) {
        health.free = container.free;
        health.total = container.size;
        return;
    }
    // A volume reporting 0 available falls back to the container: available 0 and container free
    // 40 GB give 40 GB.
    health.free = volume->available >= 1 ? volume->available : container.free;
    // Total keeps the container's size unless it is 0, then the volume's total.
    health.total = container.size != 0 ? container.size : volume->total;
}

std::optional<QString> baseDisk(const std::optional<QString>& physicalStore)
{
    if (!physicalStore)
        return std::nullopt;
    // Anchored at the start: "disk0s2" gives "disk0", but "/dev/disk0s2" gives nothing.
    static const QRegularExpression disk(QStringLiteral("^disk[0-9]+"));
    const QRegularExpressionMatch match = disk.match(*physicalStore);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured();
}

void applyNvme(StorageHealth& health, const QString& output, const std::optional<QString>& physicalStore)
{
    const QList<QJsonObject> drives = drivesOf(output);
    // No drives leaves `health` untouched, which also keeps `chooseDrive` from reading an empty
    // list.
    if (drives.isEmpty())
        return;
    const QJsonObject& drive = chooseDrive(drives, baseDisk(physicalStore));
    health.model = JsonValues::text(drive, QStringLiteral("device_model"));
    // `_name` stands in when the drive reports no `device_model`.
    if (!health.model)
        health.model = JsonValues::text(drive, QStringLiteral("_name"));
    health.capacity = JsonValues::integer(drive, QStringLiteral("size_in_bytes"));
    health.trim = JsonValues::text(drive, QStringLiteral("spnvme_trim_support"));
    health.nvmeSmart = JsonValues::text(drive, QStringLiteral("smart_status"));
}

} // namespace DiskReport
