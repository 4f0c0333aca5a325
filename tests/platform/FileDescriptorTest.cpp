#include "platform/FileDescriptor.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>

namespace {

bool isOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A link to a readable file is not opened, whatever it points at; the file itself is.
TEST(FileDescriptorTest, OpensAFileButNeverThroughALink)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("file"), QByteArrayLiteral("0123456789"));
    const QString link = dir.createSymlink(file, QStringLiteral("link"));

    EXPECT_TRUE(FileDescriptor::openFile(QFile::encodeName(file)).isOpen());
    EXPECT_FALSE(FileDescriptor::openFile(QFile::encodeName(link)).isOpen());
    EXPECT_FALSE(FileDescriptor::openFile(QFile::encodeName(file) + '\0' + "x").isOpen());
    EXPECT_FALSE(FileDescriptor::openFolder(file).isOpen());
    EXPECT_TRUE(FileDescriptor::openFolder(dir.createSymlink(dir.path(), QStringLiteral("folder"))).isOpen());
}

// A read reaching past the end gives what is there, then nothing; a failure is -1.
TEST(FileDescriptorTest, ReadsShortAtTheEnd)
{
    TestDir dir;
    const FileDescriptor file = FileDescriptor::openFile(
        QFile::encodeName(dir.createFile(QStringLiteral("file"), QByteArrayLiteral("0123456789"))));
    ASSERT_TRUE(file.isOpen());
    char buffer[16] = {};
    EXPECT_EQ(FileDescriptor::readAt(file.get(), buffer, sizeof buffer, 6), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArrayLiteral("6789"));
    EXPECT_EQ(FileDescriptor::readAt(file.get(), buffer, sizeof buffer, 10), 0);
    EXPECT_EQ(FileDescriptor::readAt(FileDescriptor::openFolder(dir.path()).get(), buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(errno, EISDIR);
}

// The last owner closes the descriptor; one handed over stays open.
TEST(FileDescriptorTest, TheLastOwnerCloses)
{
    TestDir dir;
    int fd = -1;
    {
        FileDescriptor first = FileDescriptor::openFolder(dir.path());
        fd = first.get();
        const FileDescriptor second = std::move(first);
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), fd);
    }
    EXPECT_FALSE(isOpenDescriptor(fd));

    const int released = FileDescriptor::openFolder(dir.path()).release();
    EXPECT_TRUE(isOpenDescriptor(released));
    FileDescriptor adopted(released);
    adopted = FileDescriptor();
    EXPECT_FALSE(isOpenDescriptor(released));
}

} // namespace
