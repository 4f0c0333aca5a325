/*
 * Tests how FileDescriptor opens files and folders, reads, and owns descriptors. openFile takes an
 * encoded path and refuses symbolic links unless it is given FileStatus::Links::followed, and
 * openInto opens a QFile under the same rules. Neither opens anything but a regular file. The
 * tests also check that each format reader built on these opens passes a FIFO by without blocking.
 * readAt reads at an offset without needing a seek first, and a FileDescriptor closes its
 * descriptor unless it was moved out or released.
 */
#include "platform/files/FileDescriptor.h"

#include "platform/formats/AppImageFile.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/ExifReader.h"
#include "platform/formats/PropertyList.h"
#include "platform/machine/KernelTextFile.h"
#include "platform/machine/SysFiles.h"

#include "support/Fifo.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <vector>

#include <cerrno>
#include <fcntl.h>

namespace {

bool isOpenDescriptor(int fd)
{
    // F_GETFD fails with -1 only when the number names no open descriptor, so this checks the raw
    // number itself, with no FileDescriptor object involved.
    return ::fcntl(fd, F_GETFD) != -1;
}

// A link to a readable file is not opened, whatever it points at; the file itself is.
TEST(FileDescriptorTest, OpensAFileButNeverThroughALink)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("file"), QByteArrayLiteral("0123456789"));
    const QString link = dir.createSymlink(file, QStringLiteral("link"));

    EXPECT_TRUE(FileDescriptor::openFile(QFile::encodeName(file)).isOpen());
    // openFile's default does not follow links, so the link to the readable file gives no
    // descriptor.
    EXPECT_FALSE(FileDescriptor::openFile(QFile::encodeName(link)).isOpen());
    // The path with an embedded NUL byte is refused, so it is not cut short at the NUL and read as
    // the plain file name.
    EXPECT_FALSE(FileDescriptor::openFile(QFile::encodeName(file) + '\0' + "x").isOpen());
    EXPECT_FALSE(FileDescriptor::openFolder(file).isOpen());
    // openFolder rejects a regular file, yet a link to a folder opens, so links are followed here.
    EXPECT_TRUE(FileDescriptor::openFolder(dir.createSymlink(dir.path(), QStringLiteral("folder"))).isOpen());
}

// Only regular files open: a FIFO (never waited on), a folder or a device gives none,
// and so does a link to one when links are followed.
TEST(FileDescriptorTest, OpensOnlyRegularFilesAndNeverBlocks)
{
    TestDir dir;
    const Fifo fifo(dir.path(QStringLiteral("fifo")));
    const QString link = dir.createSymlink(dir.path(QStringLiteral("fifo")), QStringLiteral("link"));
    const QString file = dir.createFile(QStringLiteral("file"), QByteArrayLiteral("text"));
    // The four paths are the FIFO, a link to it, a folder and a character device; each must be
    // refused even with links followed.
    for (const QString& path : {dir.path(QStringLiteral("fifo")), link, dir.path(), QStringLiteral("/dev/null")}) {
        EXPECT_TRUE(fifo.returnsOnItsOwn([&] {
            EXPECT_FALSE(FileDescriptor::openFile(QFile::encodeName(path), FileStatus::Links::followed).isOpen());
            QFile qfile(path);
            EXPECT_FALSE(FileDescriptor::openInto(qfile, FileStatus::Links::followed));
            // A refused openInto leaves the QFile closed as well as returning false.
            EXPECT_FALSE(qfile.isOpen());
        })) << path.toStdString();
    }
    QFile opened(dir.createSymlink(file, QStringLiteral("to-file")));
    ASSERT_TRUE(FileDescriptor::openInto(opened, FileStatus::Links::followed));
    EXPECT_EQ(opened.readAll(), QByteArrayLiteral("text"));
    QFile notThroughLinks(opened.fileName());
    // The same link that opened above is refused once links are not followed.
    EXPECT_FALSE(FileDescriptor::openInto(notThroughLinks, FileStatus::Links::notFollowed));
}

// Every reader of outside files, handed a FIFO where it expects a file, gives nothing
// and comes back at once.
TEST(FileDescriptorTest, ReadersOfOutsideFilesPassFifosBy)
{
    TestDir dir;
    dir.createDir(QStringLiteral("sys"));
    const Fifo fifo(dir.path(QStringLiteral("sys/x.desktop")));
    const QString path = dir.path(QStringLiteral("sys/x.desktop"));
    const std::vector<std::pair<const char*, std::function<bool()>>> readers = {
        {"desktop entry", [&] { return DesktopEntry::read(path).has_value(); }},
        {"property list", [&] { return PropertyList::read(path).has_value(); }},
        {"kernel file", [&] { return KernelTextFile(path).read().has_value(); }},
        {"sys file", [&] { return SysFiles::text(dir.path(), QStringLiteral("sys/x.desktop")).has_value(); }},
        {"exif", [&] { return ExifReader::fromFile(path).orientation.has_value(); }},
        {"appimage", [&] { return AppImageFile::typeOf(path) != 0; }},
    };
    for (const auto& [name, read] : readers) {
        // found starts true, so a reader that never set it cannot pass the check below.
        bool found = true;
        EXPECT_TRUE(fifo.returnsOnItsOwn([&] { found = read(); })) << name;
        EXPECT_FALSE(found) << name;
    }
}

// A read reaching past the end gives what is there, then nothing; a failure is -1.
TEST(FileDescriptorTest, ReadsShortAtTheEnd)
{
    TestDir dir;
    const FileDescriptor file = FileDescriptor::openFile(
        QFile::encodeName(dir.createFile(QStringLiteral("file"), QByteArrayLiteral("0123456789"))));
    ASSERT_TRUE(file.isOpen());
    char buffer[16] = {};
    // The file holds 10 bytes; reading 16 from offset 6 returns the 4 that remain, "6789".
    EXPECT_EQ(FileDescriptor::readAt(file.get(), buffer, sizeof buffer, 6), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArrayLiteral("6789"));
    EXPECT_EQ(FileDescriptor::readAt(file.get(), buffer, sizeof buffer, 10), 0);
    // Reading from a folder descriptor fails with -1 and leaves EISDIR in errno.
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
        // The move leaves first empty, so only second closes fd when the block ends, and it closes
        // it once.
        const FileDescriptor second = std::move(first);
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), fd);
    }
    EXPECT_FALSE(isOpenDescriptor(fd));

    // release hands the number out of the temporary, whose destructor then leaves it open.
    const int released = FileDescriptor::openFolder(dir.path()).release();
    EXPECT_TRUE(isOpenDescriptor(released));
    FileDescriptor adopted(released);
    // Assigning an empty FileDescriptor closes the one adopted before.
    adopted = FileDescriptor();
    EXPECT_FALSE(isOpenDescriptor(released));
}

} // namespace
