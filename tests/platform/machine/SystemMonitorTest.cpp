/*
 * Checks SystemMonitor against stat, meminfo and uptime files written into a temporary folder,
 * with a folder of its own as the volume, all passed in through SystemMonitor::Sources. The
 * monitor samples once when built, and each later refresh() reads the files again. Tests rewrite
 * the files between refreshes and compare the figures, the 40-entry load history and the change
 * signals. CPU load is the busy share of the ticks added since the last sample that could be read.
 * The last test checks the disk fraction formula on its own.
 */
#include "platform/machine/SystemMonitor.h"

#include "support/TestDir.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>


namespace {

QByteArray sampleStatText(const QByteArray& counters)
{
    // The same counters go on the aggregate line and on a per-core line, followed by an unrelated
    // line.
    return "cpu  " + counters + "\ncpu0 " + counters + "\nintr 1 2 3\n";
}

QByteArray meminfoText(int totalKiB, int availableKiB)
{
    // MemFree is pinned at 10 kB so a figure taken from it would show: with 16000 and 12000, used
    // is 4000 KiB from MemAvailable, while MemFree would give 15990.
    return "MemTotal: " + QByteArray::number(totalKiB) + " kB\nMemFree: 10 kB\nMemAvailable: "
           + QByteArray::number(availableKiB) + " kB\n";
}

class SystemMonitorTest : public testing::Test
{
protected:
    SystemMonitorTest()
    {
        // The fields are user, nice, system, idle and the rest, so the first sample has 200 busy
        // ticks and 800 idle ones.
        writeStat("100 0 100 800 0 0 0 0 0 0");
        writeMeminfo(16000, 12000);
        writeUptime("3600.25 100.00\n");
        m_sources.stat = m_dir.path(QStringLiteral("stat"));
        m_sources.meminfo = m_dir.path(QStringLiteral("meminfo"));
        m_sources.uptime = m_dir.path(QStringLiteral("uptime"));
        // A folder that really exists lies on a real filesystem, which is why the first test can
        // expect a positive disk total.
        m_sources.volume = m_dir.createDir(QStringLiteral("volume"));
    }

    void writeStat(const QByteArray& counters)
    {
        m_dir.createFile(QStringLiteral("stat"), sampleStatText(counters));
    }
    void writeMeminfo(int totalKiB, int availableKiB)
    {
        m_dir.createFile(QStringLiteral("meminfo"), meminfoText(totalKiB, availableKiB));
    }
    void writeUptime(const QByteArray& text) { m_dir.createFile(QStringLiteral("uptime"), text); }
    // A failed ASSERT here only returns from this helper, not from the calling test.
    void removeSource(const QString& name) { ASSERT_TRUE(QDir(m_dir.path()).remove(name)); }

    TestDir m_dir;
    SystemMonitor::Sources m_sources;
};

TEST_F(SystemMonitorTest, StartsWithFortyZerosAndTheFirstFigures)
{
    const SystemMonitor monitor(m_sources);
    // With no earlier sample there are no tick differences, so the load starts at 0.
    EXPECT_EQ(monitor.cpu(), 0);
    EXPECT_EQ(monitor.cpuHistory(), QList<double>(40, 0.0));
    EXPECT_EQ(monitor.memTotal(), 16000u * 1024);
    // Used is MemTotal minus MemAvailable in bytes: (16000 - 12000) * 1024.
    EXPECT_EQ(monitor.memUsed(), 4000u * 1024);
    EXPECT_EQ(monitor.uptime(), 3600.25);
    EXPECT_GT(monitor.diskTotal(), 0);
    EXPECT_GT(monitor.diskFraction(), 0);
}

TEST_F(SystemMonitorTest, LoadComesFromTheTicksSinceTheLastSample)
{
    SystemMonitor monitor(m_sources);
    writeStat("130 0 100 890 0 0 0 0 0 0"); // busy +30, idle +90
    monitor.refresh();
    // User grew by 30 and idle by 90, so the load is 30 / (30 + 90) = 0.25.
    EXPECT_DOUBLE_EQ(monitor.cpu(), 0.25);
    writeStat("230 0 100 890 0 0 0 0 0 0"); // busy +100, no idle
    monitor.refresh();
    EXPECT_DOUBLE_EQ(monitor.cpu(), 1);
    EXPECT_DOUBLE_EQ(monitor.cpuHistory().last(), 1);
    // Index 38 is the next-to-last entry, which is the previous refresh's load.
    EXPECT_DOUBLE_EQ(monitor.cpuHistory().at(38), 0.25);
}

TEST_F(SystemMonitorTest, HistoryKeepsTheLastFortyNewestLast)
{
    SystemMonitor monitor(m_sources);
    QList<double> loads;
    // Cumulative busy is 100 + i(i+1)/2 and idle is 800 + 100i - i(i+1)/2, so each step adds i
    // busy and 100 - i idle ticks. For i = 3 that is 3 of 100, a load of 0.03.
    for (int i = 1; i <= 45; ++i) {
        // busy grows by i, idle by 100 - i: the load of sample i is i %.
        writeStat(QByteArray::number(100 + i * (i + 1) / 2) + " 0 100 "
                  + QByteArray::number(800 + 100 * i - i * (i + 1) / 2) + " 0 0 0 0 0 0");
        monitor.refresh();
        loads.append(monitor.cpu());
        ASSERT_EQ(monitor.cpuHistory().size(), 40);
    }
    // 45 samples through a 40-entry window drop the first five, so the history equals loads from
    // index 5 on.
    EXPECT_EQ(monitor.cpuHistory(), loads.mid(5));
    EXPECT_DOUBLE_EQ(monitor.cpuHistory().last(), 0.45);
}

TEST_F(SystemMonitorTest, UnreadableSourcesKeepTheirLastFigures)
{
    SystemMonitor monitor(m_sources);
    writeStat("130 0 100 890 0 0 0 0 0 0");
    monitor.refresh();
    const qint64 diskTotal = monitor.diskTotal();
    const qint64 diskFree = monitor.diskFree();

    // Each source is deleted and the volume folder goes too, so every read in the next refresh
    // fails.
    for (const char* name : {"stat", "meminfo", "uptime"})
        removeSource(QLatin1String(name));
    ASSERT_TRUE(QDir(m_sources.volume).removeRecursively());
    monitor.refresh();

    EXPECT_DOUBLE_EQ(monitor.cpu(), 0.25);
    EXPECT_DOUBLE_EQ(monitor.cpuHistory().at(38), 0.25); // the kept load is appended again
    EXPECT_DOUBLE_EQ(monitor.cpuHistory().at(39), 0.25);
    EXPECT_EQ(monitor.memUsed(), 4000u * 1024);
    EXPECT_EQ(monitor.uptime(), 3600.25);
    EXPECT_EQ(monitor.diskTotal(), diskTotal);
    EXPECT_EQ(monitor.diskFree(), diskFree);

    // The ticks of the last good sample are still the base of the next load.
    writeStat("160 0 100 920 0 0 0 0 0 0");
    monitor.refresh();
    // The base is the last good sample, 130 busy and 890 idle. Busy +30 and idle +30 give 30 / 60
    // = 0.5.
    EXPECT_DOUBLE_EQ(monitor.cpu(), 0.5);
}

TEST_F(SystemMonitorTest, VolumeNeverReadGivesZeroFraction)
{
    // No volume has ever been read here, so the disk figures stay at zero instead of keeping
    // earlier values.
    m_sources.volume = m_dir.path(QStringLiteral("no such volume"));
    const SystemMonitor monitor(m_sources);
    EXPECT_EQ(monitor.diskTotal(), 0);
    EXPECT_EQ(monitor.diskFree(), 0);
    EXPECT_EQ(monitor.diskFraction(), 0);
}

TEST_F(SystemMonitorTest, SignalsOnlyForFiguresThatChanged)
{
    m_sources.volume =
        m_dir.path(QStringLiteral("no such volume")); // a real volume's free space moves on its own
    SystemMonitor monitor(m_sources);
    QSignalSpy cpu(&monitor, &SystemMonitor::cpuChanged);
    QSignalSpy history(&monitor, &SystemMonitor::cpuHistoryChanged);
    QSignalSpy memory(&monitor, &SystemMonitor::memUsedChanged);
    QSignalSpy uptime(&monitor, &SystemMonitor::uptimeChanged);
    QSignalSpy disk(&monitor, &SystemMonitor::diskFractionChanged);

    // The files are unchanged, so no ticks are added and no signal of any kind fires, not even for
    // the history.
    monitor.refresh();
    EXPECT_EQ(cpu.count() + history.count() + memory.count() + uptime.count() + disk.count(), 0);

    writeMeminfo(16000, 8000);
    writeUptime("3662 100\n");
    monitor.refresh();
    // Only meminfo and uptime changed: used goes to 8000 KiB and uptime to 3662, while the
    // unchanged stat file adds no load.
    EXPECT_EQ(cpu.count() + history.count(), 0);
    EXPECT_EQ(memory.count(), 1);
    EXPECT_EQ(uptime.count(), 1);
}

TEST_F(SystemMonitorTest, SamplesAgainEveryTwoSeconds)
{
    SystemMonitor monitor(m_sources);
    QSignalSpy uptime(&monitor, &SystemMonitor::uptimeChanged);
    writeUptime("3700 100\n");
    // Nothing may arrive before the two-second tick, so a wait of 1.5 s must time out.
    EXPECT_FALSE(uptime.wait(1500));
    EXPECT_TRUE(uptime.wait(5000)); // due at 2 s; a loaded machine may be late
    EXPECT_EQ(monitor.uptime(), 3700);
}

TEST(DiskFractionTest, UsedShareOfTheVolume)
{
    const struct {
        qint64 total, free;
        double fraction;
    } table[] = {
        {0, 0, 0}, {0, 500, 0}, {-10, 0, 0}, {1000, 2000, 0}, {1000, 0, 1}, {1000, 250, 0.75}, {1000, 1000, 0},
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(SystemMonitor::usedFraction(row.total, row.free), row.fraction)
            << row.total << " " << row.free;
}

} // namespace
