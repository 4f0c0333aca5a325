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

// Others write to the machine's disks meanwhile, and may take space and give it back
// between two readings: the figures must agree in one of the readings across which the
// free space held still. A reader that gets them wrong agrees in none.
TEST_P(DiskSpaceTest, SameFiguresAsTheStorageInfo)
{
    int steady = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QStorageInfo before(path());
        const auto space = DiskSpace::of(path());
        const QStorageInfo after(path());
        ASSERT_TRUE(before.isValid());
        ASSERT_TRUE(space.has_value());
        if (before.bytesAvailable() != after.bytesAvailable())
            continue;
        ++steady;
        if (space->total == before.bytesTotal() && space->free == before.bytesAvailable()) {
            EXPECT_GT(space->total, 0);
            return;
        }
    }
    if (steady == 0)
        GTEST_SKIP() << "the free space never held still";
    FAIL() << "the figures differ from the storage info in all " << steady << " steady readings";
}

INSTANTIATE_TEST_SUITE_P(Volumes, DiskSpaceTest, testing::Values("/", "temp"));

TEST(DiskSpaceMissingTest, NothingForAPathThatCannotBeRead)
{
    const TestDir dir;
    EXPECT_FALSE(DiskSpace::of(dir.path(QStringLiteral("no such folder"))).has_value());
    EXPECT_FALSE(DiskSpace::of(QString()).has_value());
}

} // namespace
