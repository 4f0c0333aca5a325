/*
 * Lists connected Bluetooth devices from one GetManagedObjects snapshot of BlueZ, fetched through
 * DBusObjects::managed. The Device1 properties of each object path give the name and the Connected
 * flag. typeOfIcon turns the icon name into a readable type. A Battery1 interface on the same
 * path, when there is one, adds the charge level.
 */
#include "platform/machine/Bluetooth.h"

#include "platform/machine/DBusObjects.h"

#include <QHash>

namespace Bluetooth {

namespace {

const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString batteryInterface = QStringLiteral("org.bluez.Battery1");

// Gives the Percentage property only when it converts to an integer from 0 to 100; a missing
// property fails the conversion, and a figure such as 120 or -1 is dropped rather than shown.
std::optional<int> percentOf(const QVariantMap& battery)
{
    bool ok = false;
    const int percent = battery.value(QStringLiteral("Percentage")).toInt(&ok);
    if (!ok || percent < 0 || percent > 100)
        return std::nullopt;
    return percent;
}

} // namespace

QList<Device> connectedDevices(const QDBusConnection& bus)
{
    const std::optional<DBusObjects::Managed> objects =
        DBusObjects::managed(bus, QStringLiteral("org.bluez"), QStringLiteral("/"));
    if (!objects)
        return {};
    QList<Device> devices;
    // An object without Device1 gives an empty map here, so its Connected reads false and it is
    // skipped.
    for (const DBusObjects::Interfaces& interfaces : *objects) {
        const QVariantMap device = interfaces.value(deviceInterface);
        if (!device.value(QStringLiteral("Connected")).toBool())
            continue;
        // The alias comes first; the raw Name fills in only when the alias is empty.
        QString name = device.value(QStringLiteral("Alias")).toString();
        if (name.isEmpty())
            name = device.value(QStringLiteral("Name")).toString();
        const QString icon = device.value(QStringLiteral("Icon")).toString();
        // An empty icon leaves the type absent, and the battery level stays absent unless the same
        // object also carries Battery1.
        devices.append({name, icon.isEmpty() ? std::nullopt : std::optional<QString>(typeOfIcon(icon)),
                        interfaces.contains(batteryInterface) ? percentOf(interfaces.value(batteryInterface))
                                                              : std::nullopt});
    }
    return devices;
}

QString typeOfIcon(const QString& icon)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("audio-card"), QStringLiteral("Audio")},
        {QStringLiteral("audio-headphones"), QStringLiteral("Headphones")},
        {QStringLiteral("audio-headset"), QStringLiteral("Headset")},
        {QStringLiteral("audio-speakers"), QStringLiteral("Speakers")},
        {QStringLiteral("camera-photo"), QStringLiteral("Camera")},
        {QStringLiteral("camera-video"), QStringLiteral("Video camera")},
        {QStringLiteral("computer"), QStringLiteral("Computer")},
        {QStringLiteral("input-gaming"), QStringLiteral("Game controller")},
        {QStringLiteral("input-keyboard"), QStringLiteral("Keyboard")},
        {QStringLiteral("input-mouse"), QStringLiteral("Mouse")},
        {QStringLiteral("input-tablet"), QStringLiteral("Tablet")},
        {QStringLiteral("modem"), QStringLiteral("Modem")},
        {QStringLiteral("multimedia-player"), QStringLiteral("Media player")},
        {QStringLiteral("network-wireless"), QStringLiteral("Network")},
        {QStringLiteral("phone"), QStringLiteral("Phone")},
        {QStringLiteral("printer"), QStringLiteral("Printer")},
        {QStringLiteral("scanner"), QStringLiteral("Scanner")},
        {QStringLiteral("video-display"), QStringLiteral("Display")},
    };
    // An icon name not in the table comes back unchanged, so an unknown "foo-bar" shows as
    // "foo-bar".
    return types.value(icon, icon);
}

} // namespace Bluetooth
