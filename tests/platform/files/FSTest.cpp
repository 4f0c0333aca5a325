/*
 * Tests for measuring the space a path takes on disk, for checking that a raw file name reads back
 * to its own bytes, for listing child names and for telling package folders apart. Each test
 * builds its files under a TestDir. Expected sizes come from TestDir::blocksOf rather than byte
 * counts, so they hold whatever block size the file system uses. The unreadable-folder test hands
 * the tree to an unprivileged user, runs the measurement there and resets the folder mode
 * afterwards.
 */
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileNames.h"
#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own TestDir through this fixture.
class AllocatedSize : public ::testing::Test
{
protected:
    // A folder full enough that counting it through a link would show.
    QString bigFolder()
    {
        // At 2'000'000 bytes this file takes many blocks, so a walk that followed a link into this
        // folder would push the total far past the expected value.
        dir.createFile(QStringLiteral("big/huge.bin"), 2'000'000);
        return dir.path(QStringLiteral("big"));
    }

    TestDir dir;
};

TEST_F(AllocatedSize, SingleEntries)
{
    const QString file = dir.createFile(QStringLiteral("file.bin"), 10'000);
    dir.createFile(QStringLiteral("empty.bin"));
    dir.createDir(QStringLiteral("emptyFolder"));
    // Both links point at real, non-empty targets, so a zero result for them shows that neither
    // link is followed.
    dir.createSymlink(bigFolder(), QStringLiteral("linkToFolder"));
    dir.createSymlink(file, QStringLiteral("linkToFile"));

    struct Case
    {
        const char* name;
        qint64 expected;
    };
    // Only the regular file has blocks. Empty files and folders, links of either kind and a
    // missing path are all expected to give 0, so a missing path yields an empty size rather than
    // an error.
    const Case cases[] = {
        {"file.bin", TestDir::blocksOf(file)},
        {"empty.bin", 0},
        {"emptyFolder", 0},
        {"linkToFolder", 0},
        {"linkToFile", 0},
        {"missing", 0},
    };
    // If the file system gave file.bin no blocks, its case would match the zero cases and prove
    // nothing.
    ASSERT_GT(TestDir::blocksOf(file), 0);
    for (const Case& c : cases)
        EXPECT_EQ(DirWalk::allocatedSize(dir.path(QLatin1String(c.name))), c.expected) << c.name;
    // The system would stop reading at the NUL and measure file.bin.
    EXPECT_EQ(DirWalk::allocatedSize(file + QChar(u'\0') + QStringLiteral("/ignored")), 0);
}

TEST_F(AllocatedSize, WalksHiddenFilesPackagesAndHardLinksButNotLinks)
{
    // The tree mixes hidden files, a hidden folder and a folder named like a package, and the walk
    // must enter every one of them.
    const QStringList files = {
        dir.createFile(QStringLiteral("tree/a.txt"), 5000),
        dir.createFile(QStringLiteral("tree/.hidden"), 3000),
        dir.createFile(QStringLiteral("tree/sub/b.bin"), 20'000),
        dir.createFile(QStringLiteral("tree/sub/.deep/c"), 1),
        dir.createFile(QStringLiteral("tree/Tool.app/Contents/MacOS/tool"), 7000),
        dir.createFile(QStringLiteral("tree/Tool.app/Contents/.signature"), 100),
    };
    const QString hardLink = dir.path(QStringLiteral("tree/sub/b-link.bin"));
    // This is a second hard link to b.bin, and the expected sum counts it again, so the walk is
    // not expected to skip an inode it has already seen.
    ASSERT_EQ(::link(QFile::encodeName(files[2]).constData(), QFile::encodeName(hardLink).constData()), 0);
    dir.createSymlink(bigFolder(), QStringLiteral("tree/sub/big"));
    // This link leads from inside tree back to tree itself. Following it would loop forever, so
    // getting the plain total shows that links are skipped.
    dir.createSymlink(dir.path(QStringLiteral("tree")), QStringLiteral("tree/loop"));

    qint64 expected = TestDir::blocksOf(hardLink); // a second link to b.bin counts again
    for (const QString& file : files)
        expected += TestDir::blocksOf(file);

    EXPECT_EQ(DirWalk::allocatedSize(dir.path(QStringLiteral("tree"))), expected);
    // Measured directly, the package folder gives exactly its two files, so it is walked like any
    // other folder.
    EXPECT_EQ(DirWalk::allocatedSize(dir.path(QStringLiteral("tree/Tool.app"))),
              TestDir::blocksOf(files[4]) + TestDir::blocksOf(files[5]));
}

TEST_F(AllocatedSize, UnreadableSubfolderGivesTheRest)
{
    const QString readable = dir.createFile(QStringLiteral("tree/a.bin"), 8000);
    dir.createFile(QStringLiteral("tree/locked/b.bin"), 8000);
    const QString locked = dir.path(QStringLiteral("tree/locked"));
    // Mode 0 on locked only holds back a process without privileges, so the tree is handed over
    // and the walk runs in such a process.
    handToUnprivileged(dir.path());
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const qint64 expected = TestDir::blocksOf(readable);

    // The lambda reduces the comparison to 0 or 1, which runUnprivileged hands back. The expected
    // value leaves out b.bin, so the unreadable folder is skipped while the rest is still counted.
    EXPECT_EQ(runUnprivileged(
                  [&] { return DirWalk::allocatedSize(dir.path(QStringLiteral("tree"))) == expected ? 0 : 1; }),
              0);

    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

// Creates a file under exactly these bytes, whatever they decode to.
void createRawName(const TestDir& dir, const QByteArray& name)
{
    // The name bytes are joined as given, without passing through QString, so names that do not
    // decode cleanly can still be created.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    // O_EXCL makes the open fail if the name already exists, so a valid descriptor shows that a
    // new entry was made.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ::close(fd);
}

TEST(FaithfulNames, OnlyNamesThatReadBackToTheirOwnBytes)
{
    // A name is faithful only when decoding it and encoding the text again gives back the same
    // bytes. A replacement character that was actually written therefore counts as faithful, while
    // bytes that decode into one do not.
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
        EXPECT_EQ(FileNames::isFaithful(c.raw), c.faithful) << c.raw.toStdString();
}

TEST(FaithfulNames, ListingLeavesOutNamesThatDoNotSurviveDecoding)
{
    TestDir dir;
    dir.createFile(QStringLiteral("keep.txt"));
    dir.createFile(QStringLiteral(".hidden"));
    // Both decode to "bad\uFFFD": acting on that text would reach neither.
    createRawName(dir, "bad\xfe");
    createRawName(dir, "bad\xff");

    // Listing order is not promised, so the names are sorted before comparing. Hidden names are
    // expected in the list, and both raw names are expected to be absent.
    QStringList names = FS::childNames(dir.path());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("keep.txt")}));
    // A missing folder is expected to give an empty list.
    EXPECT_TRUE(FS::childNames(dir.path(QStringLiteral("missing"))).isEmpty());
}

TEST(Packages, BundleFoldersOnly)
{
    TestDir dir;
    dir.createDir(QStringLiteral("Tool.app"));
    dir.createDir(QStringLiteral("Shout.APP"));
    dir.createDir(QStringLiteral("Photos Library.photoslibrary"));
    dir.createDir(QStringLiteral("plain.folder"));
    dir.createDir(QStringLiteral(".app"));
    dir.createFile(QStringLiteral("file.app"));
    dir.createSymlink(dir.path(QStringLiteral("Tool.app")), QStringLiteral("link.app"));

    struct Case
    {
        const char* name;
        bool package;
    };
    // Only real folders with a matching extension, in any letter case, count. A bare extension as
    // the whole name, a plain file, a link to a package and a missing path do not.
    const Case cases[] = {
        {"Tool.app", true},      {"Shout.APP", true}, {"Photos Library.photoslibrary", true},
        {"plain.folder", false}, {".app", false},     {"file.app", false},
        {"link.app", false},     {"missing.app", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FS::isPackage(dir.path(QLatin1String(c.name))), c.package) << c.name;
}

} // namespace
