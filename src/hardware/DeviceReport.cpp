/*
 * Turns the profile's USB, Thunderbolt and Bluetooth sections into one ordered device list. Every
 * device goes through one DeviceList, so a device found twice under the same kind and name is kept
 * once, as first found. The USB bus reports are read first, then Thunderbolt, then the Bluetooth
 * controllers' connected devices.
 */
#include "hardware/DeviceReport.h"

#include "hardware/DeviceList.h"
#include "hardware/JsonValues.h"

#include <QJsonArray>
#include <QStringList>

namespace DeviceReport {

namespace {

using Kind = ConnectedDevice::Kind;

// The first key's text, else the fallback key's, else empty text, which DeviceList drops.
QString textOr(const QJsonObject& item, const QString& key, const QString& fallbackKey)
{
    if (auto value = JsonValues::text(item, key))
        return *value;
    return JsonValues::text(item, fallbackKey).value_or(QString());
}

// Like textOr, but nothing when neither key has text.
std::optional<QString> optionalText(const QJsonObject& item, const QString& key, const QString& fallbackKey)
{
    if (auto value = JsonValues::text(item, key))
        return value;
    return JsonValues::text(item, fallbackKey);
}

// Depth first: an item comes before its children; a hub is not listed, its children are.
void walkUsb(const QList<QJsonObject>& items, DeviceList& list)
{
    for (const QJsonObject& item : items) {
        const QString name = JsonValues::text(item, QStringLiteral("_name")).value_or(QString());
        // A name containing "hub" in any case skips only the item; its children are still walked
        // below. An item without `_name` gets empty text and is dropped by the list.
        if (!name.toLower().contains(QStringLiteral("hub")))
            list.add({name, Kind::usb,
                      optionalText(item, QStringLiteral("manufacturer"), QStringLiteral("USBDeviceKeyVendorName")),
                      std::nullopt});
        walkUsb(JsonValues::objects(item, QStringLiteral("_items")), list);
    }
}

void walkThunderbolt(const QList<QJsonObject>& items, DeviceList& list)
{
    for (const QJsonObject& item : items) {
        // Unlike USB, nothing is filtered out here; the name prefers `device_name_key` over
        // `_name`.
        list.add({textOr(item, QStringLiteral("device_name_key"), QStringLiteral("_name")), Kind::thunderbolt,
                  JsonValues::text(item, QStringLiteral("vendor_name_key")), std::nullopt});
        walkThunderbolt(JsonValues::objects(item, QStringLiteral("_items")), list);
    }
}

// Joins the levels found, in this order, with their prefixes: left 80% and right 75% give "L 80% ·
// R 75%". Nothing when no level is present.
std::optional<QString> batteryText(const QJsonObject& device)
{
    static const QList<std::pair<QString, QString>> parts = {
        {QStringLiteral("device_batteryLevelMain"), {}},
        {QStringLiteral("device_batteryLevel"), {}},
        {QStringLiteral("device_batteryLevelLeft"), QStringLiteral("L ")},
        {QStringLiteral("device_batteryLevelRight"), QStringLiteral("R ")},
        {QStringLiteral("device_batteryLevelCase"), QStringLiteral("Case ")},
    };
    QStringList levels;
    for (const auto& [key, prefix] : parts) {
        if (const auto level = JsonValues::text(device, key))
            levels.append(prefix + *level);
    }
    if (levels.isEmpty())
        return std::nullopt;
    return levels.join(QStringLiteral(" · "));
}

void addBluetooth(const QList<QJsonObject>& controllers, DeviceList& list)
{
    for (const QJsonObject& controller : controllers) {
        // Each entry of `device_connected` is an object whose keys are device names and whose
        // values hold that device's properties.
        for (const QJsonObject& named : JsonValues::objects(controller, QStringLiteral("device_connected"))) {
            for (auto it = named.begin(); it != named.end(); ++it) {
                const QJsonObject device = it.value().toObject();
                list.add({it.key(), Kind::bluetooth, JsonValues::text(device, QStringLiteral("device_minorType")),
                          batteryText(device)});
            }
        }
    }
}

} // namespace

QList<ConnectedDevice> parseDevices(const QJsonObject& json)
{
    DeviceList list;
    // Both USB report kinds are read; a device listed in each with the same name is kept once.
    for (const QString& key : {QStringLiteral("SPUSBDataType"), QStringLiteral("SPUSBHostDataType")}) {
        for (const QJsonObject& bus : JsonValues::objects(json, key))
            walkUsb(JsonValues::objects(bus, QStringLiteral("_items")), list);
    }
    for (const QJsonObject& domain : JsonValues::objects(json, QStringLiteral("SPThunderboltDataType")))
        walkThunderbolt(JsonValues::objects(domain, QStringLiteral("_items")), list);
    addBluetooth(JsonValues::objects(json, QStringLiteral("SPBluetoothDataType")), list);
    return list.devices();
}

std::optional<QJsonObject> profileOf(const QString& output)
{
    // Text before the first "{" in the tool's output is skipped.
    return JsonValues::rootObjectFromBrace(output);
}

} // namespace DeviceReport
