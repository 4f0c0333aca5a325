/*
 * Checks KernelTextFile, which reads a text file on each call and returns nothing when the file is
 * absent. Readings of /proc/self/io must reflect the current moment each time. Other files are
 * opened again on every read and capped at the byte count given.
 */
#include "platform/machine/KernelTextFile.h"

#include "support/TestDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The bytes this process has read so far, from a reading of /proc/self/io.
qint64 bytesRead(const QByteArray& io)
{
    // Takes the number after the six-character "rchar:" prefix; -1 means the line was not there.
    for (const QByteArray& line : io.split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

TEST(KernelTextFileTest, MissingFileReadsAsNothing)
{
    EXPECT_FALSE(KernelTextFile(QStringLiteral("/nonexistent/proc/stat")).read());
}

TEST(KernelTextFileTest, KeptProcFileGivesItsFiguresOfTheMoment)
{
    const QString path = QStringLiteral("/proc/self/io");
    if (!QFile::exists(path))
        GTEST_SKIP() << "this kernel keeps no I/O counts";
    KernelTextFile io(path);
    const auto first = io.read();
    const auto second = io.read();
    ASSERT_TRUE(first && second);
    EXPECT_GT(bytesRead(*first), 0);
    EXPECT_GT(bytesRead(*second), bytesRead(*first)); // the first reading counts in the second
}

TEST(KernelTextFileTest, OtherFilesAreOpenedAfreshEveryReading)
{
    TestDir dir;
    const QString path = dir.createFile(QStringLiteral("stat"), QByteArray("cpu  1 2 3 4\n"));
    // The 8 caps each read at eight bytes, so "cpu  1 2 3 4\n" comes back as "cpu  1 2".
    KernelTextFile file(path, 8);
    EXPECT_EQ(file.read(), QByteArray("cpu  1 2"));

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(file.read());

    dir.createFile(QStringLiteral("stat"), QByteArray("cpu  5\n"));
    // The recreated file is read with its new contents, so nothing was held open from the earlier
    // reading.
    EXPECT_EQ(file.read(), QByteArray("cpu  5\n"));
}

} // namespace
