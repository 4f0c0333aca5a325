/*
 * Tests the FS helpers on real files in temporary folders. allocatedSize is checked against the
 * disk blocks each file takes. It counts walked files, hidden ones, package contents and a second
 * hard link, but never follows symbolic links, and gives zero for missing paths and links. Other
 * tests check which raw byte names count as faithful to their decoding, that childNames leaves the
 * others out, and which folders isPackage treats as bundles.
 */
#include "support/TestDir.h"
#include "support/Forked.h"
#include "util/FS.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AllocatedSize : public ::testing::Test
{
protected:
    // A folder full enough that counting it through a link would show.
    QString bigFolder()
    {
        dir.createFile("big/huge.bin", 2'000'000);
        return dir.path("big");
    }

    TestDir dir;
};

TEST_F(AllocatedSize, SingleEntries)
{
    const QString file = dir.createFile("file.bin", 10'000);
    dir.createFile("empty.bin");
    dir.createDir("emptyFolder");
    dir.createSymlink(bigFolder(), "linkToFolder");
    dir.createSymlink(file, "linkToFile");

    struct Case
    {
        const char* name;
        qint64 expected;
    };
    // Folders themselves, links of either kind and missing paths all count zero. Only the regular
    // file adds its blocks.
    const Case cases[] = {
        {"file.bin", TestDir::blocksOf(file)},
        {"empty.bin", 0},
        {"emptyFolder", 0},
        {"linkToFolder", 0},
        {"linkToFile", 0},
        {"missing", 0},
    };
    // Guards against a file system that stores the file in no blocks, which would let the first
    // case pass without testing anything.
    ASSERT_GT(TestDir::blocksOf(file), 0);
    for (const Case& c : cases)
        EXPECT_EQ(FS::allocatedSize(dir.path(c.name)), c.expected) << c.name;
    // The system would stop reading at the NUL and measure file.bin.
    EXPECT_EQ(FS::allocatedSize(file + QChar(u'\0') + "/ignored"), 0);
}

TEST_F(AllocatedSize, WalksHiddenFilesPackagesAndHardLinksButNotLinks)
{
    const QStringList files = {
        dir.createFile("tree/a.txt", 5000),
        dir.createFile("tree/.hidden", 3000),
        dir.createFile("tree/sub/b.bin", 20'000),
        dir.createFile("tree/sub/.deep/c", 1),
        dir.createFile("tree/Tool.app/Contents/MacOS/tool", 7000),
        dir.createFile("tree/Tool.app/Contents/.signature", 100),
    };
    const QString hardLink = dir.path("tree/sub/b-link.bin");
    // link(2) gives b.bin's data a second name, and both names are expected to count.
    ASSERT_EQ(::link(QFile::encodeName(files[2]).constData(), QFile::encodeName(hardLink).constData()), 0);
    dir.createSymlink(bigFolder(), "tree/sub/big");
    // A link back to tree itself would walk forever if it were followed.
    dir.createSymlink(dir.path("tree"), "tree/loop");

    qint64 expected = TestDir::blocksOf(hardLink); // a second link to b.bin counts again
    for (const QString& file : files)
        expected += TestDir::blocksOf(file);

    EXPECT_EQ(FS::allocatedSize(dir.path("tree")), expected);
    // A package folder is walked like any other, hidden files included.
    EXPECT_EQ(FS::allocatedSize(dir.path("tree/Tool.app")),
              TestDir::blocksOf(files[4]) + TestDir::blocksOf(files[5]));
}

TEST_F(AllocatedSize, UnreadableSubfolderGivesTheRest)
{
    const QString readable = dir.createFile("tree/a.bin", 8000);
    dir.createFile("tree/locked/b.bin", 8000);
    const QString locked = dir.path("tree/locked");
    // The check runs through runUnprivileged, since a privileged user could read the folder
    // despite mode 0.
    handToUnprivileged(dir.path());
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const qint64 expected = TestDir::blocksOf(readable);

    // The locked subfolder adds nothing, but the readable file's blocks are still returned rather
    // than a failure.
    EXPECT_EQ(runUnprivileged([&] { return FS::allocatedSize(dir.path("tree")) == expected ? 0 : 1; }), 0);

    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

// Creates a file under exactly these bytes, whatever they decode to.
void createRawName(const TestDir& dir, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    // O_EXCL fails if the name already exists, so each raw name must create a new file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ::close(fd);
}

TEST(FaithfulNames, OnlyNamesThatReadBackToTheirOwnBytes)
{
    const struct
    {
        QByteArray raw;
        bool faithful;
    } cases[] = {
        {"plain.txt", true},
        {"\xc3\xbc" "n\xc3\xaf" "code", true}, // "ünïcode"
        {"replacement \xef\xbf\xbd", true},   // U+FFFD written as such
        {"latin1 \xfc", false},               // decodes to U+FFFD, encodes to other bytes
        {"cut \xc3", false},
        {"overlong \xc0\xaf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FS::isFaithfulName(c.raw), c.faithful) << c.raw.toStdString();
}

TEST(FaithfulNames, ListingLeavesOutNamesThatDoNotSurviveDecoding)
{
    TestDir dir;
    dir.createFile("keep.txt");
    dir.createFile(".hidden");
    // Both decode to "bad\uFFFD": acting on that text would reach neither.
    createRawName(dir, "bad\xfe");
    createRawName(dir, "bad\xff");

    QStringList names = FS::childNames(dir.path());
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden", "keep.txt"}));
    // A missing folder lists as empty.
    EXPECT_TRUE(FS::childNames(dir.path("missing")).isEmpty());
}

TEST(Packages, BundleFoldersOnly)
{
    TestDir dir;
    dir.createDir("Tool.app");
    // The extension matches whatever its case.
    dir.createDir("Shout.APP");
    dir.createDir("Photos Library.photoslibrary");
    dir.createDir("plain.folder");
    // A name that is only the extension is not a package, and neither is a file or a link that
    // carries it.
    dir.createDir(".app");
    dir.createFile("file.app");
    dir.createSymlink(dir.path("Tool.app"), "link.app");

    struct Case
    {
        const char* name;
        bool package;
    };
    const Case cases[] = {
        {"Tool.app", true},      {"Shout.APP", true}, {"Photos Library.photoslibrary", true},
        {"plain.folder", false}, {".app", false},     {"file.app", false},
        {"link.app", false},     {"missing.app", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FS::isPackage(dir.path(c.name)), c.package) << c.name;
}

} // namespace
