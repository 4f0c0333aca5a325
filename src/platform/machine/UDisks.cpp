/*
 * Reports the SMART health of a disk by asking UDisks2 for all its managed objects over D-Bus in a
 * single call. driveOf finds the block object whose device file is /dev/<disk> and follows its
 * Drive property. smartOf then reads that drive's ATA and NVMe interfaces, taking each figure only
 * once SmartUpdated shows UDisks2 has read it. textsOf and flagOf turn a property into a value
 * only when its D-Bus type is the expected one.
 */
#include "platform/machine/UDisks.h"

#include "platform/machine/DBusObjects.h"

#include <QDBusArgument>

namespace UDisks {

namespace {

const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString ataInterface = QStringLiteral("org.freedesktop.UDisks2.Drive.Ata");
const QString nvmeInterface = QStringLiteral("org.freedesktop.UDisks2.NVMe.Controller");

// The drive object of the block device whose device file is `device`.
std::optional<QDBusObjectPath> driveOf(const DBusObjects::Managed& objects, const QByteArray& device)
{
    for (const DBusObjects::Interfaces& interfaces : objects) {
        const QVariantMap block = interfaces.value(blockInterface);
        // The Device property is a byte array that may end in a NUL; that NUL is chopped off so it
        // compares equal to the plain path.
        QByteArray file = block.value(QStringLiteral("Device")).toByteArray();
        if (file.endsWith('\0'))
            file.chop(1);
        if (block.isEmpty() || file != device)
            continue;
        const QVariant drive = block.value(QStringLiteral("Drive"));
        // The first matching block decides the result: a Drive of any other type ends the search
        // with nothing, and later blocks are not tried.
        if (drive.userType() != qMetaTypeId<QDBusObjectPath>())
            return std::nullopt;
        return drive.value<QDBusObjectPath>();
    }
    return std::nullopt;
}

// A list of texts ("as"); nothing for a value of any other type, which tells nothing.
std::optional<QStringList> textsOf(const QVariant& value)
{
    // An array that QtDBus has not turned into a Qt type arrives as a QDBusArgument, so its
    // signature is checked to be "as" before the cast.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != u"as")
            return std::nullopt;
        return qdbus_cast<QStringList>(argument);
    }
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList();
    return std::nullopt;
}

// A yes or no ("b"); nothing for a value of any other type.
std::optional<bool> flagOf(const QVariant& value)
{
    return value.userType() == QMetaType::Bool ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// SMART data counts only once UDisks2 has read it (SmartUpdated is its time).
bool updated(const QVariantMap& properties)
{
    // A missing interface gives an empty map, so the value reads as 0 and counts as not updated.
    return properties.value(QStringLiteral("SmartUpdated")).toULongLong() > 0;
}

} // namespace

std::optional<Smart> smartOf(const QDBusConnection& bus, const QString& disk)
{
    // Rejecting '/' keeps the name a single component directly under /dev.
    if (disk.isEmpty() || disk.contains(u'/'))
        return std::nullopt;
    const std::optional<DBusObjects::Managed> objects =
        DBusObjects::managed(bus, QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/org/freedesktop/UDisks2"));
    if (!objects)
        return std::nullopt;
    const std::optional<QDBusObjectPath> drive = driveOf(*objects, QByteArrayLiteral("/dev/") + disk.toUtf8());
    // A Drive path that the object list does not hold gives nothing as well.
    if (!drive || !objects->contains(*drive))
        return std::nullopt;
    const DBusObjects::Interfaces interfaces = objects->value(*drive);
    Smart smart;
    const QVariantMap ata = interfaces.value(ataInterface);
    // The ATA verdict is taken only when SMART is both supported and enabled and has been read;
    // otherwise ataFailing stays empty.
    if (ata.value(QStringLiteral("SmartSupported")).toBool() && ata.value(QStringLiteral("SmartEnabled")).toBool()
        && updated(ata))
        smart.ataFailing = flagOf(ata.value(QStringLiteral("SmartFailing")));
    const QVariantMap nvme = interfaces.value(nvmeInterface);
    if (updated(nvme))
        smart.nvmeWarnings = textsOf(nvme.value(QStringLiteral("SmartCriticalWarning")));
    // A drive with neither interface, or with neither one updated, still yields a Smart with both
    // fields empty rather than nothing.
    return smart;
}

} // namespace UDisks
