/*
 * Checks the parsers for /proc text: CPU tick totals and the load between two samples, memory in
 * use, and uptime. Busy ticks sum user, nice, system, irq, softirq and steal, and idle ticks sum
 * idle and iowait; the guest fields are left out. Any input that cannot be used comes back absent.
 */
#include "platform/machine/ProcReaders.h"

#include <gtest/gtest.h>

using ProcReaders::CpuTicks;

namespace {

// A /proc/stat whose total line holds the given counters, in the kernel's order:
// user nice system idle iowait irq softirq steal guest guest_nice.
QByteArray statText(const QByteArray& counters)
{
    // Only the total line feeds the CPU counts; the per-CPU and other lines make the parser pick
    // the total line out from among them.
    return "cpu  " + counters + "\n"
           "cpu0 1 1 1 1 1 1 1 1 0 0\n"
           "intr 12345 0 0 0\nctxt 999\nbtime 1700000000\n";
}

struct LoadCase
{
    const char* name;
    QByteArray before;
    QByteArray after;
    double load;
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const LoadCase& row, std::ostream* os) { *os << row.name; }

class CpuLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(CpuLoadTest, LoadBetweenTwoSamples)
{
    const auto before = ProcReaders::parseCpuTicks(statText(GetParam().before));
    const auto after = ProcReaders::parseCpuTicks(statText(GetParam().after));
    ASSERT_TRUE(before && after);
    EXPECT_DOUBLE_EQ(ProcReaders::cpuLoad(before, *after), GetParam().load);
}

// Each row's load is the busy change over the busy plus idle change; in Quarter that is 30 / (30 +
// 90) = 0.25.
INSTANTIATE_TEST_SUITE_P(Samples, CpuLoadTest, testing::Values(
    LoadCase{"NoChange", "100 0 50 1000 10 0 0 0 0 0", "100 0 50 1000 10 0 0 0 0 0", 0},
    LoadCase{"AllIdle", "100 0 50 1000 10 0 0 0 0 0", "100 0 50 1300 10 0 0 0 0 0", 0},
    LoadCase{"IowaitIsIdle", "100 0 50 1000 10 0 0 0 0 0", "100 0 50 1000 90 0 0 0 0 0", 0},
    LoadCase{"NoIdle", "100 0 50 1000 10 0 0 0 0 0", "150 10 70 1000 10 5 3 2 0 0", 1},
    // busy +30 (user 10, nice 5, system 5, irq 4, softirq 3, steal 3), idle +90 (idle 60, iowait 30)
    LoadCase{"Quarter", "100 0 50 1000 10 0 0 0 0 0", "110 5 55 1060 40 4 3 3 0 0", 0.25},
    // guest time is already inside user: counting it again would raise the load
    LoadCase{"GuestNotCountedTwice", "100 0 0 100 0 0 0 0 0 0", "200 0 0 200 0 0 0 0 80 20", 0.5},
    // an idle counter stepping back is no load and no negative idle
    LoadCase{"IdleStepsBack", "100 0 0 1000 50 0 0 0 0 0", "200 0 0 1000 40 0 0 0 0 0", 1},
    LoadCase{"OldKernelFourFields", "100 0 0 100", "130 0 0 190", 0.25}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProcReadersTest, FirstSampleHasNoLoad)
{
    const auto ticks = ProcReaders::parseCpuTicks(statText("500 0 500 100 0 0 0 0 0 0"));
    ASSERT_TRUE(ticks);
    // With no earlier sample there is no interval, so the load is 0.
    EXPECT_EQ(ProcReaders::cpuLoad(std::nullopt, *ticks), 0);
}

TEST(ProcReadersTest, CpuTicksSumTheKernelFields)
{
    const auto ticks = ProcReaders::parseCpuTicks(statText("1 2 4 8 16 32 64 128 256 512"));
    ASSERT_TRUE(ticks);
    // The fields 1, 2, 4, 32, 64 and 128 are busy; 256 and 512, the guest fields, are in neither
    // sum.
    EXPECT_EQ(ticks->busy, 1u + 2 + 4 + 32 + 64 + 128);
    EXPECT_EQ(ticks->idle, 8u + 16);
}

TEST(ProcReadersTest, StatWithoutTotalLineGivesNothing)
{
    // Rejected here: empty text, a per-CPU line alone, a non-numeric field, and a total line with
    // three fields, one short of the four that old kernels give.
    for (const QByteArray& text : {QByteArray(), QByteArray("cpu0 1 2 3 4\n"), QByteArray("cpu  1 2 x 4\n"),
                                  QByteArray("cpu  1 2 3\n")})
        EXPECT_FALSE(ProcReaders::parseCpuTicks(text)) << text.toStdString();
}

TEST(ProcReadersTest, MemoryInUseIsTotalLessAvailable)
{
    const auto memory = ProcReaders::parseMemInfo("MemTotal:       16000000 kB\n"
                                                  "MemFree:         1000000 kB\n"
                                                  "MemAvailable:    6000000 kB\n"
                                                  "Buffers:          200000 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 16000000ull * 1024);
    // 16,000,000 kB total less 6,000,000 kB available gives 10,000,000 kB in use; MemFree and
    // Buffers play no part.
    EXPECT_EQ(memory->used(), 10000000ull * 1024);
}

TEST(ProcReadersTest, MemoryNeedsTotalAndAvailable)
{
    EXPECT_FALSE(ProcReaders::parseMemInfo("MemTotal: 16000000 kB\nMemFree: 1000 kB\n"));
    EXPECT_FALSE(ProcReaders::parseMemInfo("MemAvailable: 1000 kB\n"));
    // A total that is not a number is rejected just like a missing one.
    EXPECT_FALSE(ProcReaders::parseMemInfo("MemTotal: lots kB\nMemAvailable: 1000 kB\n"));
}

TEST(ProcReadersTest, MoreAvailableThanTotalIsNothingInUse)
{
    const auto memory = ProcReaders::parseMemInfo("MemTotal: 1000 kB\nMemAvailable: 2000 kB\n");
    ASSERT_TRUE(memory);
    // Used memory comes out as 0, not as a negative or wrapped value.
    EXPECT_EQ(memory->used(), 0u);
}

TEST(ProcReadersTest, UptimeIsTheFirstFigure)
{
    EXPECT_EQ(ProcReaders::parseUptime("273600.52 1000000.00\n"), 273600.52);
    EXPECT_FALSE(ProcReaders::parseUptime(""));
    EXPECT_FALSE(ProcReaders::parseUptime("soon 12\n"));
    // The second figure is ignored, and negative or NaN uptimes are rejected.
    EXPECT_FALSE(ProcReaders::parseUptime("-5 1\n"));
    EXPECT_FALSE(ProcReaders::parseUptime("nan 1\n"));
}

} // namespace
