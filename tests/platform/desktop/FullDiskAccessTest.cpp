/*
 * Checks that FullDiskAccess reports access as granted unless the probe file set through
 * setProbeFile cannot be read; TearDown clears the probe so later tests start from the default.
 */
#include "platform/desktop/FullDiskAccess.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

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
        {dir.createFile(QStringLiteral("TCC.db"), 4), true},
        {dir.path(QStringLiteral("missing.db")), false},
    };
    // Each case replaces the probe before asking: no probe and a readable file count as granted, a
    // missing file does not.
    for (const auto& c : cases) {
        FullDiskAccess::setProbeFile(c.probe);
        EXPECT_EQ(FullDiskAccess::granted(), c.granted) << c.probe.toStdString();
    }
}

TEST_F(FullDiskAccessTest, UnreadableProbeIsNotGranted)
{
    const QString probe = dir.createFile(QStringLiteral("locked.db"), 4);
    handToUnprivileged(dir.path());
    ASSERT_EQ(::chmod(QFile::encodeName(probe).constData(), 0), 0);
    FullDiskAccess::setProbeFile(probe);
    // The check runs in an unprivileged child, for which mode 0 really takes away read access.
    EXPECT_EQ(runUnprivileged([] { return FullDiskAccess::granted() ? 1 : 0; }), 0);
}

} // namespace
