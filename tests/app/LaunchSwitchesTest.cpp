#include "app/LaunchSwitches.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct SwitchesCase
{
    QStringList arguments;
    std::optional<QString> footprint;
    std::optional<QString> shots;
    bool layer;
};

void PrintTo(const SwitchesCase& row, std::ostream* os)
{
    *os << row.arguments.join(' ').toStdString();
}

class LaunchSwitchesTest : public ::testing::TestWithParam<SwitchesCase>
{
};

TEST_P(LaunchSwitchesTest, ReadsTheSwitches)
{
    const LaunchSwitches switches = LaunchSwitches::read(GetParam().arguments);
    EXPECT_EQ(switches.footprintPath, GetParam().footprint);
    EXPECT_EQ(switches.shotsFolder, GetParam().shots);
    EXPECT_EQ(switches.layer, GetParam().layer);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchSwitchesTest,
    ::testing::Values(
        SwitchesCase{{"brimstack"}, std::nullopt, std::nullopt, false},
        // A switch as the last argument is ignored.
        SwitchesCase{{"brimstack", "--shots"}, std::nullopt, std::nullopt, false},
        SwitchesCase{{"brimstack", "--footprint"}, std::nullopt, std::nullopt, false},
        SwitchesCase{{"brimstack", "--shots", "out"}, std::nullopt, QString("out"), false},
        // "--layer" counts wherever it stands, also right after "--shots".
        SwitchesCase{{"brimstack", "--layer", "--shots", "out"}, std::nullopt, QString("out"), true},
        SwitchesCase{{"brimstack", "--shots", "out", "--layer"}, std::nullopt, QString("out"), true},
        SwitchesCase{{"brimstack", "--shots", "--layer"}, std::nullopt, QString("--layer"), true},
        SwitchesCase{{"brimstack", "--layer"}, std::nullopt, std::nullopt, true},
        // Only the first of each switch counts.
        SwitchesCase{{"brimstack", "--shots", "a", "--shots", "b"}, std::nullopt, QString("a"), false},
        SwitchesCase{{"brimstack", "--footprint", "/A.app", "--shots", "out"}, QString("/A.app"), QString("out"),
                     false},
        SwitchesCase{{"brimstack", "--Shots", "out"}, std::nullopt, std::nullopt, false}));

} // namespace
