/*
 * Checks that FullDiskAccess::granted reports access unless the probe file that has been set is
 * missing or unreadable. TearDown clears the probe so that each test starts without one.
 */
#include "platform/FullDiskAccess.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FullDiskAccessTest : public ::testing::Test
{
protected:
    void TearDown() override { FullDiskAccess::setProbeFile({}); }
    TestDir dir;
};

TEST_F(FullDiskAccessTest, GrantedUnlessAProbeFileCannotBeRead)
{
    const struct
    {
        QString probe;
        bool granted;
    } cases[] = {
        {QString(), true},
        {dir.createFile("TCC.db", 4), true},
        {dir.path("missing.db"), false},
    };
    for (const auto& c : cases) {
        FullDiskAccess::setProbeFile(c.probe);
        // The probe path is printed so that a failing row can be told apart.
        EXPECT_EQ(FullDiskAccess::granted(), c.granted) << c.probe.toStdString();
    }
}

TEST_F(FullDiskAccessTest, UnreadableProbeIsNotGranted)
{
    // Permission bits do not stop root, so a mode 0 file would still be readable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString probe = dir.createFile("locked.db", 4);
    ::chmod(probe.toUtf8().constData(), 0);
    FullDiskAccess::setProbeFile(probe);
    EXPECT_FALSE(FullDiskAccess::granted());
}

} // namespace
