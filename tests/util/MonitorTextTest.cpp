/*
 * Table tests of MonitorText's display strings for uptime, load percent, memory, free storage and
 * memory fraction; each failing row prints its input.
 */
#include "util/MonitorText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double minute = 60, hour = 3600, day = 86400;

// Units run from days down to minutes, truncated, and only the largest nonzero unit and the one
// right below it show: 3d 4h 59m gives "3d 4h", while 3d 7m gives "3d" because its hour count is
// zero. Negative, NaN and infinite inputs give an empty string.
TEST(MonitorTextTest, UptimeShowsAtMostTwoUnits)
{
    const struct {
        double seconds;
        const char* text;
    } table[] = {
        {0, "0m"},
        {59.9, "0m"},
        {60, "1m"},
        {5 * minute + 30, "5m"},
        {2 * hour + 5 * minute, "2h 5m"},
        {2 * hour, "2h"},
        {3 * day + 4 * hour, "3d 4h"},
        {3 * day + 4 * hour + 59 * minute, "3d 4h"},
        {3 * day + 7 * minute, "3d"},
        {1 * day, "1d"},
        {400 * day + 23 * hour, "400d 23h"},
        {-1, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(MonitorText::uptimeText(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
}

// 0.999 gives 99%, so only a full load reads 100%.
TEST(MonitorTextTest, PercentIsCutNotRounded)
{
    const struct {
        double load;
        const char* text;
    } table[] = {{0, "0%"}, {0.004, "0%"}, {0.5, "50%"}, {0.999, "99%"}, {1, "100%"}};
    for (const auto& row : table)
        EXPECT_EQ(MonitorText::percentText(row.load), QString::fromUtf8(row.text)) << row.load;
}

TEST(MonitorTextTest, ByteCountTexts)
{
    EXPECT_EQ(MonitorText::memoryText(8'000'000'000, 16'000'000'000), QStringLiteral("8 GB of 16 GB"));
    EXPECT_EQ(MonitorText::storageText(120'000'000'000), QStringLiteral("120 GB free"));
    EXPECT_EQ(MonitorText::storageText(0), QStringLiteral("Zero KB free"));
}

// A zero total gives 0 instead of dividing by zero.
TEST(MonitorTextTest, MemoryFractionWithoutTotalIsZero)
{
    EXPECT_EQ(MonitorText::memoryFraction(5, 0), 0);
    EXPECT_EQ(MonitorText::memoryFraction(4, 16), 0.25);
}

} // namespace
