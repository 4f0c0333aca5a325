/*
 * Checks that FileRemoval::removePermanently deletes a path with everything under it and returns
 * 0, or returns an errno value on failure. A symbolic link is removed as itself, without being
 * entered or followed.
 */
#include "platform/FileRemoval.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Uses lstat so that a link, even a dangling one, counts as existing in its own right and its
// target is never consulted.
bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

TEST(FileRemovalTest, NestedTreeIsRemovedWhole)
{
    TestDir dir;
    dir.createFile("tree/a.txt", 10);
    dir.createFile("tree/.hidden/b.txt", 10);
    dir.createFile("tree/one/two/three/c.txt", 10);
    dir.createDir("tree/empty");
    // A dangling link inside the tree must be removed too, although nothing it names exists.
    dir.createSymlink("/nonexistent", "tree/dangling");

    EXPECT_EQ(FileRemoval::removePermanently(dir.path("tree")), 0);
    EXPECT_FALSE(exists(dir.path("tree")));
}

TEST(FileRemovalTest, LinkInsideTheTreeIsNotFollowed)
{
    TestDir dir;
    const QString outside = dir.createFile("outside/precious.txt", 10);
    dir.createFile("tree/file.txt", 1);
    dir.createSymlink(dir.path("outside"), "tree/link-to-outside");
    dir.createSymlink(outside, "tree/nested/link-to-file");

    // A trailing slash still names the tree, and the tree is removed whole.
    EXPECT_EQ(FileRemoval::removePermanently(dir.path("tree/")), 0);
    EXPECT_FALSE(exists(dir.path("tree")));
    EXPECT_TRUE(exists(outside));
}

TEST(FileRemovalTest, LinkToAFolderRemovesTheLinkOnly)
{
    TestDir dir;
    const QString inside = dir.createFile("folder/file.txt", 1);
    const QString link = dir.createSymlink(dir.path("folder"), "link");

    EXPECT_EQ(FileRemoval::removePermanently(link), 0);
    EXPECT_FALSE(exists(link));
    EXPECT_TRUE(exists(inside));
}

TEST(FileRemovalTest, SingleFileIsRemoved)
{
    TestDir dir;
    const QString file = dir.createFile("file.bin", 100);
    EXPECT_EQ(FileRemoval::removePermanently(file), 0);
    EXPECT_FALSE(exists(file));
}

TEST(FileRemovalTest, FailuresGiveTheirErrno)
{
    TestDir dir;
    EXPECT_EQ(FileRemoval::removePermanently(dir.path("missing")), ENOENT);
    EXPECT_EQ(FileRemoval::removePermanently(dir.path("missing/inner")), ENOENT);
    // Removing the root is refused with EINVAL rather than attempted.
    EXPECT_EQ(FileRemoval::removePermanently("/"), EINVAL);
}

} // namespace
