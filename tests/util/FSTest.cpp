#include "support/TestDir.h"
#include "util/FS.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the file system itself says a single entry occupies.
qint64 blocksOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_blocks) * 512;
}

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
    const Case cases[] = {
        {"file.bin", blocksOf(file)},
        {"empty.bin", 0},
        {"emptyFolder", 0},
        {"linkToFolder", 0},
        {"linkToFile", 0},
        {"missing", 0},
    };
    ASSERT_GT(blocksOf(file), 0);
    for (const Case& c : cases)
        EXPECT_EQ(FS::allocatedSize(dir.path(c.name)), c.expected) << c.name;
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
    ASSERT_EQ(::link(QFile::encodeName(files[2]).constData(), QFile::encodeName(hardLink).constData()), 0);
    dir.createSymlink(bigFolder(), "tree/sub/big");
    dir.createSymlink(dir.path("tree"), "tree/loop");

    qint64 expected = blocksOf(hardLink); // a second link to b.bin counts again
    for (const QString& file : files)
        expected += blocksOf(file);

    EXPECT_EQ(FS::allocatedSize(dir.path("tree")), expected);
    EXPECT_EQ(FS::allocatedSize(dir.path("tree/Tool.app")),
              blocksOf(files[4]) + blocksOf(files[5]));
}

TEST_F(AllocatedSize, UnreadableSubfolderGivesTheRest)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const QString readable = dir.createFile("tree/a.bin", 8000);
    dir.createFile("tree/locked/b.bin", 8000);
    const QString locked = dir.path("tree/locked");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);

    EXPECT_EQ(FS::allocatedSize(dir.path("tree")), blocksOf(readable));

    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST(Packages, BundleFoldersOnly)
{
    TestDir dir;
    dir.createDir("Tool.app");
    dir.createDir("Shout.APP");
    dir.createDir("Photos Library.photoslibrary");
    dir.createDir("plain.folder");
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
