#include "platform/files/DiskSpace.h"

#include "support/TestDir.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

// The startup volume and the one holding the temporary folders.
class DiskSpaceTest : public testing::TestWithParam<const char*>
{
protected:
    QString path() const
    {
        const QString which = QString::fromLatin1(GetParam());
        return which == QLatin1String("temp") ? m_dir.path() : which;
    }

    TestDir m_dir;
};

// Others write to the machine's disks meanwhile: the figures are compared once the
// free space held still across the reading.
TEST_P(DiskSpaceTest, SameFiguresAsTheStorageInfo)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QStorageInfo before(path());
        const auto space = DiskSpace::of(path());
        const QStorageInfo after(path());
        ASSERT_TRUE(before.isValid());
        ASSERT_TRUE(space.has_value());
        if (before.bytesAvailable() != after.bytesAvailable())
            continue;
        EXPECT_EQ(space->total, before.bytesTotal());
        EXPECT_EQ(space->free, before.bytesAvailable());
        EXPECT_GT(space->total, 0);
        return;
    }
    GTEST_SKIP() << "the free space never held still";
}

INSTANTIATE_TEST_SUITE_P(Volumes, DiskSpaceTest, testing::Values("/", "temp"));

TEST(DiskSpaceMissingTest, NothingForAPathThatCannotBeRead)
{
    const TestDir dir;
    EXPECT_FALSE(DiskSpace::of(dir.path(QStringLiteral("no such folder"))).has_value());
    EXPECT_FALSE(DiskSpace::of(QString()).has_value());
}

} // namespace
