/*
 * Tests how ioreg's battery property list becomes a BatteryInfo: a full MacBook sample, a table of
 * capacity cases, the inputs that give no record, and the optional figures. Each case builds its
 * own XML property list from a QVariant map through PropertyList::write, so it names only the keys
 * it tests. The table's rows all go through the same two checks, and each row's test is named
 * after its name field.
 */
#include "hardware/BatteryReport.h"

#include "platform/formats/PropertyList.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray plistOf(const QVariant& root)
{
    return PropertyList::write(root, PropertyList::Format::Xml);
}

// Wraps the entry in a one-item array, the same shape as the ioreg sample.
std::optional<BatteryInfo> parse(const QVariantMap& entry)
{
    return BatteryReport::parseBattery(plistOf(QVariantList{entry}));
}

// What ioreg -rn AppleSmartBattery -a prints on a MacBook (cut down).
const QByteArray ioregSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
	<dict>
		<key>AdapterDetails</key>
		<dict>
			<key>Name</key>
			<string>96W USB-C Power Adapter</string>
		</dict>
		<key>AppleRawAdapterDetails</key>
		<array>
			<dict><key>Watts</key><integer>0</integer></dict>
			<dict><key>Watts</key><string>high</string></dict>
			<dict><key>Watts</key><integer>96</integer></dict>
		</array>
		<key>AppleRawMaxCapacity</key>
		<integer>4382</integer>
		<key>BatteryInstalled</key>
		<true/>
		<key>CurrentCapacity</key>
		<integer>57</integer>
		<key>CycleCount</key>
		<integer>312</integer>
		<key>DesignCapacity</key>
		<integer>4790</integer>
		<key>DesignCycleCount9C</key>
		<integer>1000</integer>
		<key>ExternalConnected</key>
		<true/>
		<key>FullyCharged</key>
		<false/>
		<key>IsCharging</key>
		<true/>
		<key>MaxCapacity</key>
		<integer>100</integer>
		<key>NominalChargeCapacity</key>
		<integer>4501</integer>
		<key>Temperature</key>
		<integer>3055</integer>
		<key>TimeRemaining</key>
		<integer>45</integer>
		<key>Voltage</key>
		<integer>12600</integer>
	</dict>
</array>
</plist>
)";

TEST(BatteryReportTest, ReadsAMacBookEntry)
{
    const std::optional<BatteryInfo> battery = BatteryReport::parseBattery(ioregSample);
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->designCapacity, 4790);
    EXPECT_EQ(battery->fullChargeCapacity, 4382); // the raw figure wins over the nominal one
    EXPECT_EQ(battery->chargePercent, 57);        // percent-style
    EXPECT_EQ(battery->cycleCount, 312);
    EXPECT_EQ(battery->cycleLimit, 1000);
    EXPECT_TRUE(battery->isCharging);
    EXPECT_TRUE(battery->pluggedIn);
    EXPECT_FALSE(battery->fullyCharged);
    // Temperature 3055 is read as hundredths of a degree (30.55), and Voltage 12600 as millivolts
    // (12.6 V).
    EXPECT_DOUBLE_EQ(battery->temperatureC.value_or(0), 30.55);
    EXPECT_DOUBLE_EQ(battery->voltage.value_or(0), 12.6);
    // AdapterDetails has no Watts here, so the figure comes from the raw details, where the zero
    // and the text "high" are passed over for 96.
    EXPECT_EQ(battery->adapterWatts, 96);
    EXPECT_EQ(battery->minutesRemaining, 45);
}

// One row of the table. A nullopt in fullCharge or charge means the reader must leave that figure
// empty.
struct Capacities
{
    const char* name;
    QVariantMap entry;
    std::optional<qint64> fullCharge;
    std::optional<int> charge;
};

class BatteryCapacities : public ::testing::TestWithParam<Capacities>
{};

TEST_P(BatteryCapacities, FullChargeAndCharge)
{
    const std::optional<BatteryInfo> battery = parse(GetParam().entry);
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->fullChargeCapacity, GetParam().fullCharge);
    EXPECT_EQ(battery->chargePercent, GetParam().charge);
}

// 2^62, so multiplying it by a percentage, or by 100, overflows a qint64.
const qint64 huge = qint64(1) << 62;

// A MaxCapacity of 100 or less is a percentage of the design: 5000 × 88 / 100 = 4400. Larger, it
// is in mAh and the charge is CurrentCapacity over it: 3000 / 4000 = 75, and 4100 / 4000 is held
// at 100. With no CurrentCapacity the charge is 0, and NominalChargeCapacity gives the full
// charge. Text like "+5000" counts, and 2000.9 is read as 2000, so 2000 / 4000 = 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatteryCapacities,
    ::testing::Values(
        Capacities{"PercentStyle",
                   {{u"DesignCapacity"_s, 5000}, {u"MaxCapacity"_s, 88}, {u"CurrentCapacity"_s, 57}}, 4400, 57},
        Capacities{"MilliampHours",
                   {{u"DesignCapacity"_s, 5000}, {u"MaxCapacity"_s, 4000}, {u"CurrentCapacity"_s, 3000}}, 4000, 75},
        Capacities{"ChargeAboveFullIsHeldAt100",
                   {{u"DesignCapacity"_s, 5000}, {u"MaxCapacity"_s, 4000}, {u"CurrentCapacity"_s, 4100}}, 4000, 100},
        Capacities{"NominalWithoutRaw",
                   {{u"DesignCapacity"_s, 5000}, {u"MaxCapacity"_s, 4000}, {u"NominalChargeCapacity"_s, 4100}},
                   4100, 0},
        Capacities{"NoMaximum",
                   {{u"DesignCapacity"_s, 90}, {u"MaxCapacity"_s, 0}, {u"CurrentCapacity"_s, 40}}, 0, 0},
        Capacities{"TextFiguresCount",
                   {{u"DesignCapacity"_s, u"+5000"_s}, {u"MaxCapacity"_s, u"4000"_s}, {u"CurrentCapacity"_s, 2000.9}},
                   4000, 50},
        // A design capacity of 2^62 times a percentage does not fit in 64 bits.
        Capacities{"FullChargeProductOverflows",
                   {{u"DesignCapacity"_s, huge}, {u"MaxCapacity"_s, 100}, {u"CurrentCapacity"_s, 50}}, std::nullopt, 50},
        // 2^62 mAh of a 1 mAh maximum is no percentage that fits in an integer.
        Capacities{"ChargeConversionOverflows",
                   {{u"DesignCapacity"_s, 50}, {u"MaxCapacity"_s, 1}, {u"CurrentCapacity"_s, huge}}, 1,
                   std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// Gives no record for no bytes, non-plist text, an empty array, a text root, a Boolean false for
// BatteryInstalled, and figures that are all zero.
TEST(BatteryReportTest, NoRecordWithoutABatteryOrFigures)
{
    EXPECT_FALSE(BatteryReport::parseBattery({}));
    EXPECT_FALSE(BatteryReport::parseBattery("not a plist"));
    EXPECT_FALSE(BatteryReport::parseBattery(plistOf(QVariantList{})));
    EXPECT_FALSE(BatteryReport::parseBattery(plistOf(u"text"_s)));
    EXPECT_FALSE(parse({{u"BatteryInstalled"_s, false}, {u"DesignCapacity"_s, 5000}}));
    EXPECT_FALSE(parse({{u"DesignCapacity"_s, 0}, {u"CurrentCapacity"_s, 0}}));
    // A dictionary root is the entry itself; a non-Boolean "installed" does not stop it.
    EXPECT_TRUE(BatteryReport::parseBattery(plistOf(QVariantMap{{u"BatteryInstalled"_s, u"yes"_s},
                                                                {u"DesignCapacity"_s, 5000}})));
}

TEST(BatteryReportTest, CycleLimitAndOptionalFigures)
{
    const QVariantMap base{{u"DesignCapacity"_s, 5000}, {u"MaxCapacity"_s, 4000}, {u"CurrentCapacity"_s, 2000}};
    // Adds the extra keys to the base entry and dereferences the result, so the base must always
    // give a record.
    const auto with = [&](const QVariantMap& extra) {
        QVariantMap entry = base;
        entry.insert(extra);
        return *parse(entry);
    };
    // A zero DesignCycleCount9C still gives 1000, even with DesignCycleCount70 present.
    // DesignCycleCount70 alone gives 500, and with neither key the limit is 1000.
    EXPECT_EQ(with({{u"DesignCycleCount9C"_s, 0}, {u"DesignCycleCount70"_s, 500}}).cycleLimit, 1000);
    EXPECT_EQ(with({{u"DesignCycleCount70"_s, 500}}).cycleLimit, 500);
    EXPECT_EQ(with({}).cycleLimit, 1000);

    // A temperature of zero, one far out of range either way, or 120 °C gives none, while −1000
    // gives −10 °C.
    EXPECT_FALSE(with({{u"Temperature"_s, 0}}).temperatureC);
    EXPECT_FALSE(with({{u"Temperature"_s, qint64(-9'200'000'000'000'000'000)}}).temperatureC);
    EXPECT_FALSE(with({{u"Temperature"_s, 12000}}).temperatureC); // 120 °C
    EXPECT_DOUBLE_EQ(with({{u"Temperature"_s, -1000}}).temperatureC.value_or(0), -10.0);
    EXPECT_FALSE(with({{u"Voltage"_s, -5}}).voltage);
    // A TimeRemaining of 65535 gives no minutes, even when AvgTimeToEmpty is present.
    // AvgTimeToEmpty is used only when TimeRemaining is absent.
    EXPECT_FALSE(with({{u"TimeRemaining"_s, 65535}, {u"AvgTimeToEmpty"_s, 30}}).minutesRemaining);
    EXPECT_FALSE(with({{u"TimeRemaining"_s, 0}}).minutesRemaining);
    EXPECT_EQ(with({{u"AvgTimeToEmpty"_s, 30}}).minutesRemaining, 30);
    EXPECT_EQ(with({{u"AdapterDetails"_s, QVariantMap{{u"Watts"_s, 60}}}}).adapterWatts, 60);
    // An adapter reporting zero watts gives no wattage at all.
    EXPECT_FALSE(with({{u"AdapterDetails"_s, QVariantMap{{u"Watts"_s, 0}}}}).adapterWatts);
    EXPECT_FALSE(with({{u"IsCharging"_s, 1}}).isCharging); // only a Boolean counts
}

} // namespace
