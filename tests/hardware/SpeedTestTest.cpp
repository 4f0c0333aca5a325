/*
 * Runs HardwareProbes::readSpeed against fake speed tools written as shell scripts into a
 * temporary system root. It checks how a missing tool, output on both streams, failures and a hang
 * become outcomes. The fixture points the system-root environment variable at the temporary
 * directory for its lifetime and restores the earlier value afterwards, so each test finds only
 * the tool it installed. The timeout is cut to one second to keep the hang test short.
 */
#include "hardware/HardwareProbes.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A system root holding a networkQuality of our own: a shell script.
class SpeedTestTest : public ::testing::Test
{
protected:
    SpeedTestTest()
        : m_savedSysroot(qgetenv("BRIMSTACK_SYSROOT"))
    {
        qputenv("BRIMSTACK_SYSROOT", sysroot.path().toUtf8());
    }
    ~SpeedTestTest() override { qputenv("BRIMSTACK_SYSROOT", m_savedSysroot); }

    void installTool(const QByteArray& script)
    {
        const QString path = sysroot.createFile(u"usr/bin/networkQuality"_s, "#!/bin/sh\n" + script);
        // Owner read, write and execute; without the execute bit the tool counts as unavailable,
        // as the first test shows.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    SpeedReport::Outcome runTest()
    {
        HardwareProbes::Sources sources;
        // Every source except the timeout is left at its default, so the probe looks the tool up
        // under the system root itself.
        sources.speedTimeout = std::chrono::seconds(1);
        return HardwareProbes(sources).readSpeed();
    }

    static QString messageOf(const SpeedReport::Outcome& outcome)
    {
        return std::holds_alternative<SpeedError>(outcome) ? std::get<SpeedError>(outcome).message : u"(a result)"_s;
    }

    TestDir sysroot;

private:
    QByteArray m_savedSysroot;
};

TEST_F(SpeedTestTest, AMissingToolIsNamed)
{
    EXPECT_EQ(messageOf(runTest()), u"networkQuality isn't available on this computer."_s);
    // A file that exists but cannot be executed gets the same message as no file at all.
    sysroot.createFile(u"usr/bin/networkQuality"_s, QByteArray("not executable"));
    EXPECT_EQ(messageOf(runTest()), u"networkQuality isn't available on this computer."_s);
}

TEST_F(SpeedTestTest, AResultWithWarningsOnStandardError)
{
    // Text on standard error does not spoil the result; only standard output is parsed as JSON.
    installTool(R"(echo "-c given: $1" >&2
echo '{"dl_throughput": 250000000, "ul_throughput": 40000000, "responsiveness": 1200, "interface_name": "eth0"}')");
    const SpeedReport::Outcome outcome = runTest();
    ASSERT_TRUE(std::holds_alternative<SpeedResult>(outcome)) << messageOf(outcome).toStdString();
    EXPECT_DOUBLE_EQ(std::get<SpeedResult>(outcome).download, 250000000);
    EXPECT_EQ(std::get<SpeedResult>(outcome).interface, u"eth0"_s);
}

TEST_F(SpeedTestTest, FailuresBecomeMessages)
{
    // A nonzero exit status still lets the JSON error code be read from standard output.
    installTool("echo '{\"error_code\": -1009}'; exit 1");
    EXPECT_EQ(messageOf(runTest()), u"The test failed (-1009). Check your connection."_s);
    installTool("echo '{\"ul_throughput\": 1000}'");
    EXPECT_EQ(messageOf(runTest()), u"The test didn't return a download speed."_s);
    // With nothing on standard output, the text from standard error becomes the message.
    installTool("echo 'Error: could not reach the test servers' >&2; exit 2");
    EXPECT_EQ(messageOf(runTest()), u"Error: could not reach the test servers"_s);
}

TEST_F(SpeedTestTest, AHangingTestIsStoppedByTheTimeOut)
{
    // The script and its child both go: the runner ends the whole process group.
    installTool("echo '{\"dl_thr'; sleep 600 & wait");
    // Half a JSON object printed before the hang counts as no result.
    EXPECT_EQ(messageOf(runTest()), u"The test didn't return a result. Check your connection."_s);
}

} // namespace
