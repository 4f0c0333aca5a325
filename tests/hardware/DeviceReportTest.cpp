/*
 * Tests that DeviceReport turns system_profiler JSON into a list of ConnectedDevice values, and
 * that ConnectedDevice derives ids, icons and kinds. profileOf takes the raw tool output, which
 * may start with a warning line, and gives an object only when JSON parses from it. parseDevices
 * then walks that object's USB, Thunderbolt and Bluetooth sections and flattens their nested items
 * into one list. The icon rules run as a parameterised suite, with one named case per table row.
 */
#include "hardware/DeviceReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ConnectedDevice::Kind;

// What system_profiler prints for the four device types, with a warning line first.
const QString profileSample = uR"(2024-05-01 10:00:00.000 system_profiler[123:456] Warning: something
{
  "SPBluetoothDataType" : [ {
      "controller_properties" : { "controller_address" : "00:00:00:00:00:00" },
      "device_connected" : [
        { "AirPods Pro" : { "device_minorType" : "Headphones", "device_batteryLevelLeft" : "80%",
                            "device_batteryLevelRight" : "75%", "device_batteryLevelCase" : "40%" } },
        { "Magic Keyboard" : { "device_minorType" : "Keyboard", "device_batteryLevelMain" : "60%" } },
        { "Controller" : { "device_minorType" : "Gamepad" } },
        { "Mystery" : "not a dictionary" }
      ],
      "device_not_connected" : [ { "Old Mouse" : { "device_minorType" : "Mouse" } } ]
  } ],
  "SPThunderboltDataType" : [ {
      "_name" : "thunderbolt_bus", "device_name_key" : "MacBook Pro",
      "_items" : [ { "_name" : "dock", "device_name_key" : "TS4", "vendor_name_key" : "CalDigit, Inc.",
                     "_items" : [ { "_name" : "Display" } ] } ]
  } ],
  "SPUSBDataType" : [ {
      "_name" : "USB31Bus",
      "_items" : [
        { "_name" : "USB3.0 Hub", "manufacturer" : "Generic",
          "_items" : [ { "_name" : "Magic Keyboard", "manufacturer" : "Apple Inc." },
                       { "_name" : "Flash Drive", "USBDeviceKeyVendorName" : "SanDisk" } ] },
        { "manufacturer" : "Nameless",
          "_items" : [ { "_name" : "Webcam" } ] }
      ]
  } ],
  "SPUSBHostDataType" : [ {
      "_name" : "USB30Bus",
      "_items" : [ { "_name" : "Magic Keyboard", "USBDeviceKeyVendorName" : "Second sighting" } ]
  } ]
})"_s;

// Reduces devices to their ids, so that a single comparison checks both which devices appear and
// in what order.
QStringList idsOf(const QList<ConnectedDevice>& devices)
{
    QStringList ids;
    for (const ConnectedDevice& device : devices)
        ids.append(device.id());
    return ids;
}

TEST(DeviceReportTest, ListsUsbThenThunderboltThenBluetooth)
{
    // The sample opens with a warning line, so this passes only if profileOf finds the JSON after
    // it.
    const std::optional<QJsonObject> profile = DeviceReport::profileOf(profileSample);
    ASSERT_TRUE(profile);
    const QList<ConnectedDevice> devices = DeviceReport::parseDevices(*profile);
    // The buses, the hub, the nameless entry and the disconnected mouse are absent, while their
    // children appear. The keyboard repeated under SPUSBHostDataType is listed once. The entry
    // whose value is not a dictionary is still listed by name.
    EXPECT_EQ(idsOf(devices),
              (QStringList{u"USB|Magic Keyboard"_s, u"USB|Flash Drive"_s, u"USB|Webcam"_s, u"Thunderbolt|TS4"_s,
                           u"Thunderbolt|Display"_s, u"Bluetooth|AirPods Pro"_s, u"Bluetooth|Magic Keyboard"_s,
                           u"Bluetooth|Controller"_s, u"Bluetooth|Mystery"_s}));
    EXPECT_EQ(devices[0].detail, u"Apple Inc."_s); // the first sighting wins
    // With no manufacturer key, USBDeviceKeyVendorName fills the detail.
    EXPECT_EQ(devices[1].detail, u"SanDisk"_s);
    // The webcam has neither key and does not take its parent's manufacturer.
    EXPECT_FALSE(devices[2].detail);
    // For Thunderbolt, the detail comes from vendor_name_key.
    EXPECT_EQ(devices[3].detail, u"CalDigit, Inc."_s);
    // Left, right and case levels are labelled L, R and Case and joined with a middle dot.
    EXPECT_EQ(devices[5].battery, u"L 80% · R 75% · Case 40%"_s);
    // A single main level is shown bare, with no label.
    EXPECT_EQ(devices[6].battery, u"60%"_s);
    // With no battery keys, the gamepad has no battery text.
    EXPECT_FALSE(devices[7].battery);
    EXPECT_FALSE(devices[8].detail);
}

TEST(DeviceReportTest, OutputWithoutAProfileListsNothing)
{
    // Empty output, an error message and JSON that fails to parse all give no profile.
    EXPECT_FALSE(DeviceReport::profileOf(u""_s));
    EXPECT_FALSE(DeviceReport::profileOf(u"system_profiler: No such file or directory"_s));
    EXPECT_FALSE(DeviceReport::profileOf(u"{ broken"_s));
    // A section that is not an array is skipped and yields no devices rather than an error.
    EXPECT_TRUE(DeviceReport::parseDevices(QJsonObject{{u"SPUSBDataType"_s, u"text"_s}}).isEmpty());
}

// One row of the icon table; name labels the generated test case.
struct Icon
{
    const char* name;
    Kind kind;
    std::optional<QString> detail;
    QString icon;
};

class DeviceIcons : public ::testing::TestWithParam<Icon>
{};

TEST_P(DeviceIcons, FollowKindAndType)
{
    // Name and battery are fixed, so the icon can depend only on kind and detail.
    const ConnectedDevice device{u"Device"_s, GetParam().kind, GetParam().detail, std::nullopt};
    EXPECT_EQ(device.icon(), GetParam().icon);
}

// For Bluetooth the detail picks the icon, and "Keyboard/Mouse" gives the keyboard icon. A missing
// detail gives a generic icon. USB ignores its detail, and Thunderbolt has one fixed icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceIcons,
    ::testing::Values(Icon{"Headphones", Kind::bluetooth, u"Headphones"_s, u"headphones"_s},
                      Icon{"Gamepad", Kind::bluetooth, u"Gamepad"_s, u"gamecontroller"_s},
                      Icon{"KeyboardFirst", Kind::bluetooth, u"Keyboard/Mouse"_s, u"keyboard"_s},
                      Icon{"Mouse", Kind::bluetooth, u"Mouse"_s, u"computermouse"_s},
                      Icon{"Trackpad", Kind::bluetooth, u"Trackpad"_s, u"rectangle.and.hand.point.up.left"_s},
                      Icon{"NoDetail", Kind::bluetooth, std::nullopt, u"dot.radiowaves.left.and.right"_s},
                      Icon{"UsbIgnoresDetail", Kind::usb, u"Keyboard"_s, u"cable.connector"_s},
                      Icon{"Thunderbolt", Kind::thunderbolt, std::nullopt, u"bolt.horizontal.fill"_s}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ConnectedDeviceTest, KindsFromTheirExactText)
{
    // Matching is on exact text: "Thunderbolt" maps, but lowercase "usb" does not.
    EXPECT_EQ(ConnectedDevice::kindFromRaw(u"Thunderbolt"_s), Kind::thunderbolt);
    EXPECT_FALSE(ConnectedDevice::kindFromRaw(u"usb"_s));
    const ConnectedDevice usb{u"Keyboard"_s, Kind::usb, std::nullopt, std::nullopt};
    // The id joins the kind's label and the name with "|".
    EXPECT_EQ(usb.id(), u"USB|Keyboard"_s);
}

} // namespace
