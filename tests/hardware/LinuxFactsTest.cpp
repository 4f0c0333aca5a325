/*
 * Checks the LinuxFacts conversions: kernel thermal zones into a ThermalState, UDisks SMART
 * results into StorageHealth texts, and power-supply readings into a BatteryInfo. The thermal
 * cases run as a parameterised table whose row names become test names; PrintTo gives gtest the
 * same name when it prints a failing row.
 */
#include "hardware/LinuxFacts.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ThermalCase
{
    const char* name;
    QList<ThermalZones::Zone> zones;
    ThermalState expected;
};

// gtest calls this to print a row, so failures show the case name instead of raw bytes.
void PrintTo(const ThermalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every zone shares one name; temperatures and trips are in millidegrees Celsius, so 90'000 is 90
// °C.
ThermalZones::Zone zone(qint64 milliCelsius, std::optional<qint64> passive, std::optional<qint64> critical)
{
    return {u"thermal_zone0"_s, milliCelsius, passive, critical};
}

class ThermalFromZones : public ::testing::TestWithParam<ThermalCase>
{
};

// 79.999 °C is nominal and 80 °C fair, ten degrees under the passive trip; reaching 90 °C is
// serious and 105 °C critical. With only a critical trip, 99 °C stays nominal. Across zones the
// worst state wins: 85 °C near a 90 °C trip outranks 30 °C under trips of 60 and 70.
TEST_P(ThermalFromZones, TheWorstZoneAgainstItsTrips)
{
    EXPECT_EQ(LinuxFacts::thermal(GetParam().zones), GetParam().expected);
}

// A passive trip at 90 °C and a critical one at 105 °C.
INSTANTIATE_TEST_SUITE_P(
    LinuxFacts, ThermalFromZones,
    ::testing::Values(
        ThermalCase{"noZone", {}, ThermalState::unknown},
        ThermalCase{"coolIsNominal", {zone(79'999, 90'000, 105'000)}, ThermalState::nominal},
        ThermalCase{"tenDegreesBelowIsFair", {zone(80'000, 90'000, 105'000)}, ThermalState::fair},
        ThermalCase{"atThePassiveTripIsSerious", {zone(90'000, 90'000, 105'000)}, ThermalState::serious},
        ThermalCase{"atTheCriticalTripIsCritical", {zone(105'000, 90'000, 105'000)}, ThermalState::critical},
        ThermalCase{"criticalTripAlone", {zone(99'000, std::nullopt, 105'000)}, ThermalState::nominal},
        ThermalCase{"criticalTripAlonePassed", {zone(106'000, std::nullopt, 105'000)}, ThermalState::critical},
        ThermalCase{"theWorstZoneCounts",
                    {zone(40'000, 90'000, 105'000), zone(85'000, 90'000, std::nullopt), zone(30'000, 60'000, 70'000)},
                    ThermalState::fair}),
    [](const auto& row) { return std::string(row.param.name); });

// A false first field reads "Verified" and a true one "Failing". An NVMe result with an empty list
// is "Verified", and any entry in it makes it "Failing".
TEST(LinuxFactsSmart, UDisksVerdictsBecomeTheRecordsTexts)
{
    StorageHealth ata;
    LinuxFacts::applySmart(ata, UDisks::Smart{false, std::nullopt});
    EXPECT_EQ(ata.smart, u"Verified"_s);
    EXPECT_EQ(ata.overallSmart(), u"Verified"_s);
    LinuxFacts::applySmart(ata, UDisks::Smart{true, std::nullopt});
    EXPECT_EQ(ata.overallSmart(), u"Failing"_s);

    StorageHealth nvme;
    LinuxFacts::applySmart(nvme, UDisks::Smart{std::nullopt, QStringList()});
    EXPECT_EQ(nvme.nvmeSmart, u"Verified"_s);
    EXPECT_EQ(nvme.overallSmart(), u"Verified"_s);
    LinuxFacts::applySmart(nvme, UDisks::Smart{std::nullopt, QStringList{u"spare"_s}});
    EXPECT_EQ(nvme.nvmeSmart, u"Failing"_s);
    EXPECT_EQ(nvme.overallSmart(), u"Failing"_s);

    // Both no result and a default result leave the drive "Not supported" with no NVMe verdict.
    for (const std::optional<UDisks::Smart>& none : {std::optional<UDisks::Smart>(), std::optional(UDisks::Smart())}) {
        StorageHealth health;
        LinuxFacts::applySmart(health, none);
        EXPECT_EQ(health.smart, u"Not supported"_s);
        EXPECT_FALSE(health.nvmeSmart);
        EXPECT_EQ(health.overallSmart(), u"Not supported"_s);
    }
}

// Any adapter sets pluggedIn, whether or not it reports watts; watts are copied when present, and
// no adapter means on battery.
TEST(LinuxFactsBattery, AnyConnectedAdapterPlugsInAndGivesItsWatts)
{
    PowerSupplies::Battery supply;
    supply.designMah = 5000;
    supply.fullMah = 4400;
    supply.capacityPercent = 60;
    supply.status = u"Charging"_s;
    const auto usbC = LinuxFacts::battery(supply, PowerSupplies::Adapter{65});
    ASSERT_TRUE(usbC);
    EXPECT_TRUE(usbC->pluggedIn);
    EXPECT_EQ(usbC->adapterWatts, 65);
    const auto unrated = LinuxFacts::battery(supply, PowerSupplies::Adapter{std::nullopt});
    EXPECT_TRUE(unrated->pluggedIn);
    EXPECT_FALSE(unrated->adapterWatts);
    EXPECT_FALSE(LinuxFacts::battery(supply, std::nullopt)->pluggedIn);
}

} // namespace
