/*
 * Table-driven checks of LaunchSwitches::read over command lines, each starting with the program's
 * name. A parameterised suite covers the footprint, shots and layer switches, and a plain loop
 * covers help and version. The rows fix the parsing rules: a value switch in last place is
 * dropped, and the word after a value switch is taken as its value even when it is itself a
 * switch. Only the first occurrence of a switch counts, and spellings must match exactly, case
 * included. Adding a rule means adding a row with the expected fields.
 */
#include "app/LaunchSwitches.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One parameter row holds the arguments and the footprint path, shots folder and layer flag that
// read should give. A nullopt means the switch was absent or had no value after it.
struct SwitchesCase
{
    QStringList arguments;
    std::optional<QString> footprint;
    std::optional<QString> shots;
    bool layer;
};

// Prints each instance as its joined command line, so a failing row shows which arguments it was
// rather than raw bytes.
void PrintTo(const SwitchesCase& row, std::ostream* os)
{
    *os << row.arguments.join(QLatin1Char(' ')).toStdString();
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

// In the "--shots --layer" row, "--layer" becomes the shots folder and still sets layer. Taking it
// as a value does not hide it from its own check.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchSwitchesTest,
    ::testing::Values(
        SwitchesCase {{QStringLiteral("brimstack")}, std::nullopt, std::nullopt, false},
        // A switch as the last argument is ignored.
        SwitchesCase {
            {QStringLiteral("brimstack"), QStringLiteral("--shots")}, std::nullopt, std::nullopt, false},
        SwitchesCase {
            {QStringLiteral("brimstack"), QStringLiteral("--footprint")}, std::nullopt, std::nullopt, false},
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("out")},
                      std::nullopt,
                      QStringLiteral("out"),
                      false},
        // "--layer" counts wherever it stands, also right after "--shots".
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--layer"), QStringLiteral("--shots"),
                       QStringLiteral("out")},
                      std::nullopt,
                      QStringLiteral("out"),
                      true},
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("out"),
                       QStringLiteral("--layer")},
                      std::nullopt,
                      QStringLiteral("out"),
                      true},
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("--layer")},
                      std::nullopt,
                      QStringLiteral("--layer"),
                      true},
        SwitchesCase {
            {QStringLiteral("brimstack"), QStringLiteral("--layer")}, std::nullopt, std::nullopt, true},
        // Only the first of each switch counts.
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("a"),
                       QStringLiteral("--shots"), QStringLiteral("b")},
                      std::nullopt,
                      QStringLiteral("a"),
                      false},
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--footprint"), QStringLiteral("/A.app"),
                       QStringLiteral("--shots"), QStringLiteral("out")},
                      QStringLiteral("/A.app"),
                      QStringLiteral("out"),
                      false},
        SwitchesCase {{QStringLiteral("brimstack"), QStringLiteral("--Shots"), QStringLiteral("out")},
                      std::nullopt,
                      std::nullopt,
                      false}));

} // namespace

namespace {

// "--help", "-h" and "--version" count wherever they stand; other arguments do nothing.
TEST(LaunchSwitchesHelpTest, ReadsHelpAndVersionAnywhere)
{
    // Help and version come from the same read call as the other switches. "-help", "--Version"
    // and "-v" set neither flag, so only the exact spellings count.
    const struct
    {
        QStringList arguments;
        bool help;
        bool version;
    } cases[] = {
        {{QStringLiteral("brimstack")}, false, false},
        {{QStringLiteral("brimstack"), QStringLiteral("--help")}, true, false},
        {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("out"), QStringLiteral("-h")}, true, false},
        {{QStringLiteral("brimstack"), QStringLiteral("--version")}, false, true},
        {{QStringLiteral("brimstack"), QStringLiteral("-help"), QStringLiteral("--Version"), QStringLiteral("-v")}, false, false},
    };
    for (const auto& c : cases) {
        const LaunchSwitches switches = LaunchSwitches::read(c.arguments);
        EXPECT_EQ(switches.help, c.help) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(switches.version, c.version) << c.arguments.join(u' ').toStdString();
    }
    // versionLine puts the product name before the given version and ends with a newline, ready to
    // print as is.
    EXPECT_EQ(LaunchSwitches::versionLine(QStringLiteral("0.1")), QStringLiteral("Brimstack 0.1\n"));
}

} // namespace
