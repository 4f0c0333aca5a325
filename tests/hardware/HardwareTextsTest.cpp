/*
 * Checks the helpers that turn battery, network speed, storage, uptime, device and free-space
 * history figures into display text and colours. Each test fills a BatteryInfo, StorageHealth or
 * plain number, calls one helper and compares the result with an exact string, so the expected
 * texts fix separators, units and rounding. Battery health runs as a parameterised suite: each row
 * pairs two capacities with the percent, colour and service flag expected from them, and the row's
 * name becomes the test's name.
 */
#include "hardware/HardwareTexts.h"

#include "support/QtPrinters.h"
#include "util/Text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace HardwareTexts;

// Sets only the full-charge and design capacities; every other field keeps its default, so the
// health rows depend on these two numbers alone.
BatteryInfo battery(qint64 full, qint64 design)
{
    BatteryInfo info;
    info.fullChargeCapacity = full;
    info.designCapacity = design;
    return info;
}

// One row of the health suite; name is what the suite's name generator returns as the test name.
struct Health
{
    const char* name;
    BatteryInfo battery;
    QString percent;
    QColor color;
    bool service;
};

class BatteryHealth : public ::testing::TestWithParam<Health>
{};

// All three checks read the same battery, so the ring's percent, its colour and the service pill
// cannot drift apart.
TEST_P(BatteryHealth, RingAndPill)
{
    EXPECT_EQ(healthPercent(GetParam().battery), GetParam().percent);
    EXPECT_EQ(healthColor(GetParam().battery), GetParam().color);
    EXPECT_EQ(GetParam().battery.serviceRecommended(), GetParam().service);
}

// The rows pin the bands: 4000 of 5000 is 80% and still green, 3000 of 5000 is 60% and amber with
// service, 2900 gives 58% and red. 4375 of 5000 is 87.5% and shows 88%, so halves round up; 5200
// of 5000 shows 100%, capped. A design of 0 gives 0% and red, yet no service recommendation.
INSTANTIATE_TEST_SUITE_P(Cases, BatteryHealth,
                         ::testing::Values(Health{"Good", battery(4400, 5000), u"88%"_s, green(), false},
                                           Health{"Worn", battery(3900, 5000), u"78%"_s, amber(), true},
                                           Health{"Poor", battery(2900, 5000), u"58%"_s, red(), true},
                                           Health{"AboveDesign", battery(5200, 5000), u"100%"_s, green(), false},
                                           Health{"ExactlyEighty", battery(4000, 5000), u"80%"_s, green(), false},
                                           Health{"ExactlySixty", battery(3000, 5000), u"60%"_s, amber(), true},
                                           Health{"Rounded", battery(4375, 5000), u"88%"_s, green(), false},
                                           Health{"NoDesign", battery(4000, 0), u"0%"_s, red(), false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The state texts take precedence as fully charged, then plugged in, then on battery. Minutes
// under an hour show as "45m"; 125 splits into 2 h and 5 m, and 60 keeps its zero as "1h 0m".
TEST(HardwareTextsTest, ChargeStateAndMinutes)
{
    BatteryInfo info;
    info.isCharging = true;
    info.minutesRemaining = 45;
    EXPECT_EQ(chargeStateText(info), u"Charging · 45m to full"_s);
    // Resets every field, so isCharging is false again and the next text reads as on battery.
    info = {};
    info.minutesRemaining = 125;
    EXPECT_EQ(chargeStateText(info), u"On battery · 2h 5m left"_s);
    info.minutesRemaining = 60;
    EXPECT_EQ(chargeStateText(info), u"On battery · 1h 0m left"_s);
    info.minutesRemaining.reset();
    EXPECT_EQ(chargeStateText(info), u"On battery"_s);
    info.pluggedIn = true;
    EXPECT_EQ(chargeStateText(info), u"Plugged in, not charging"_s);
    info.fullyCharged = true;
    EXPECT_EQ(chargeStateText(info), u"Fully charged"_s);
}

// 1001 cycles give a fraction of 1.001, so the fraction is not capped at 1. The adapter's watts
// are ignored until pluggedIn is set, and with no watts the text is just "Connected". An unset
// full capacity or charge shows a dash.
TEST(HardwareTextsTest, CyclesAndPowerAdapter)
{
    BatteryInfo info;
    info.cycleCount = 1001;
    EXPECT_EQ(cyclesText(info), u"Cycles 1001 of 1000"_s);
    EXPECT_DOUBLE_EQ(info.cycleFraction(), 1.001);
    info.adapterWatts = 96;
    EXPECT_EQ(powerAdapter(info), u"Not connected"_s);
    info.pluggedIn = true;
    EXPECT_EQ(powerAdapter(info), u"96 W connected"_s);
    info.adapterWatts.reset();
    EXPECT_EQ(powerAdapter(info), u"Connected"_s);
    EXPECT_EQ(fullOfDesign(battery(3248, 3691)), u"3248 / 3691 mAh"_s);
    BatteryInfo unknown;
    unknown.designCapacity = 3691;
    EXPECT_EQ(fullOfDesign(unknown), u"— / 3691 mAh"_s);
    EXPECT_EQ(chargePercent(unknown), u"—"_s);
}

// 99.94 Mbps rounds to "99.9" but 99.96 to "100.0", keeping the decimal, while exactly 100 Mbps
// prints "100". 999.6 RPM rounds to 1000, and 21.5 ms to 22. The measuring text cuts seconds, so
// both 20.7 and 12.9 drop their fraction.
TEST(HardwareTextsTest, SpeedFigures)
{
    EXPECT_EQ(mbps(950'000'000), u"950"_s);
    EXPECT_EQ(mbps(94'400'000), u"94.4"_s);
    EXPECT_EQ(mbps(99'940'000), u"99.9"_s);
    EXPECT_EQ(mbps(99'960'000), u"100.0"_s);
    EXPECT_EQ(mbps(100'000'000), u"100"_s);
    EXPECT_EQ(responsiveness(999.6), u"1000 RPM (Medium)"_s);
    EXPECT_EQ(latency(21.5), u"22 ms"_s);
    EXPECT_NEAR(speedProgress(20.7), 0.46, 1e-9);
    EXPECT_DOUBLE_EQ(speedProgress(50), 0.95);
    EXPECT_EQ(measuring(20.7), u"Measuring download, upload and responsiveness… 20s"_s);
    EXPECT_EQ(measuring(12.9), u"Measuring download, upload and responsiveness… 12s"_s);
}

// 879 of 1000 bytes used is 87.9%, shown as 87%. Free space above the total would be negative use
// and shows 0%.
TEST(HardwareTextsTest, StorageTexts)
{
    StorageHealth storage;
    storage.total = 1000;
    storage.free = 121;
    EXPECT_EQ(usedPercent(storage), u"87%"_s); // 0.879 is cut, not rounded
    storage.free = 1200;
    EXPECT_EQ(usedPercent(storage), u"0%"_s); // never below 0 %
    storage.fileSystem = u"APFS"_s;
    storage.device = u"disk3s1s1"_s;
    EXPECT_EQ(format(storage), u"APFS · disk3s1s1"_s);
    storage.device.clear();
    EXPECT_EQ(format(storage), u"APFS"_s);
    // With default fields type gives no text; an external solid-state disk appends ", external".
    EXPECT_FALSE(type(storage));
    storage.solidState = true;
    EXPECT_EQ(type(storage), u"Solid state"_s);
    storage.internalDisk = false;
    EXPECT_EQ(type(storage), u"Solid state, external"_s);
    storage.solidState = false;
    storage.internalDisk = true;
    EXPECT_EQ(type(storage), u"Hard disk"_s);
}

// Seconds are dropped, so 3 days, 4 h, 12 min and 30 s read "3d 4h 12m" and 90 s reads "1m"; a
// negative uptime shows a dash.
TEST(HardwareTextsTest, UptimeAndDevices)
{
    EXPECT_EQ(uptime(3 * 86400 + 4 * 3600 + 12 * 60 + 30), u"3d 4h 12m"_s);
    EXPECT_EQ(uptime(90), u"1m"_s);
    EXPECT_EQ(uptime(-1), u"—"_s);
    // The subtitle is the kind's name, joined with " · " to the third field when that is set.
    const ConnectedDevice usb{u"Key"_s, ConnectedDevice::Kind::usb, std::nullopt, std::nullopt};
    EXPECT_EQ(deviceSubtitle(usb), u"USB"_s);
    const ConnectedDevice pods{u"Pods"_s, ConnectedDevice::Kind::bluetooth, u"Headphones"_s, std::nullopt};
    EXPECT_EQ(deviceSubtitle(pods), u"Bluetooth · Headphones"_s);
}

// Going from 5 GB to 2.5 GB free reads as 2.5 GB "less free"; no change reads as 0 bytes "more
// free". The expected text is built from formatBytes and relativeDate, so their own formats are
// not fixed here.
TEST(HardwareTextsTest, HistoryChange)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    const QDateTime first = now.addDays(-3);
    EXPECT_EQ(historyChange({{first, 5'000'000'000, 1}, {now, 2'500'000'000, 1}}, now),
              formatBytes(2'500'000'000) + u" less free than "_s + relativeDate(first, now));
    EXPECT_EQ(historyChange({{first, 7, 1}, {now, 7, 1}}, now),
              formatBytes(0) + u" more free than "_s + relativeDate(first, now));
}

} // namespace
