/*
 * Tests opening a folder by its resolved real path without passing through any link, and tests
 * resolving such paths. RealPath::of gives the real path of an existing item, or nullopt when part
 * of it is missing. RealFolder::open returns an object holding either an open descriptor or an
 * errno value. namesItsPath reports whether the path it was opened by still leads to that folder.
 */
#include "platform/files/RealFolder.h"
#include "platform/files/RealPath.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

TEST(RealFolderTest, OpensARealPathAndActsInsideIt)
{
    TestDir dir;
    // Opening needs a real path, so the created folder is resolved first.
    const QString real = *RealPath::of(dir.createDir(QStringLiteral("a/b")));
    dir.createFile(QStringLiteral("a/b/file.txt"), 3);

    const RealFolder folder = RealFolder::open(real);
    ASSERT_TRUE(folder.isOpen()) << folder.error();
    EXPECT_TRUE(folder.namesItsPath());
    // The descriptor's current path equals the encoded real path, and entries are reached relative
    // to it through fstatat.
    EXPECT_EQ(RealFolder::currentPathOf(folder.fd()), QFile::encodeName(real));
    struct stat st;
    EXPECT_EQ(::fstatat(folder.fd(), "file.txt", &st, AT_SYMLINK_NOFOLLOW), 0);
    // The root itself opens.
    EXPECT_TRUE(RealFolder::open(QStringLiteral("/")).isOpen());
}

// A link anywhere on the way, a file where a folder should be, or a path that is
// not plain makes the open fail: it never leads where the link points.
TEST(RealFolderTest, NeverGoesThroughALink)
{
    TestDir dir;
    const QString real = *RealPath::of(dir.path());
    dir.createDir(QStringLiteral("target/inner"));
    dir.createSymlink(real + QStringLiteral("/target"), QStringLiteral("link"));
    dir.createFile(QStringLiteral("file"), 1);
    struct Case
    {
        QString path;
        int error;
    };
    // A link as the last step or midway gives ENOTDIR, as a plain file does, and a missing step
    // gives ENOENT. Dot steps, doubled separators, a relative path and an embedded NUL give
    // EINVAL.
    const Case cases[] = {
        {real + QStringLiteral("/link"), ENOTDIR},          {real + QStringLiteral("/link/inner"), ENOTDIR},
        {real + QStringLiteral("/file"), ENOTDIR},          {real + QStringLiteral("/missing"), ENOENT},
        {real + QStringLiteral("/target/../target"), EINVAL}, {real + QStringLiteral("/./target"), EINVAL},
        {real + QStringLiteral("//target"), EINVAL},        {QStringLiteral("relative/path"), EINVAL},
        {real + QChar(u'\0') + QStringLiteral("/x"), EINVAL},
    };
    for (const Case& c : cases) {
        const RealFolder folder = RealFolder::open(c.path);
        EXPECT_FALSE(folder.isOpen()) << c.path.toStdString();
        EXPECT_EQ(folder.error(), c.error) << c.path.toStdString();
    }
}

// Renamed after it was opened, the folder is still the one that was opened, and it
// says that it no longer names the path it was opened by.
TEST(RealFolderTest, TellsWhenItNoLongerNamesItsPath)
{
    TestDir dir;
    const QString real = *RealPath::of(dir.createDir(QStringLiteral("before")));
    const RealFolder folder = RealFolder::open(real);
    ASSERT_TRUE(folder.isOpen());
    // The rename leaves the open descriptor on the same folder, but the old path no longer leads
    // to it.
    ASSERT_EQ(::rename(QFile::encodeName(real).constData(),
                       QFile::encodeName(dir.path(QStringLiteral("after"))).constData()),
              0);
    EXPECT_FALSE(folder.namesItsPath());
}

TEST(RealPathTest, ResolvesAsFarAsThePathExists)
{
    TestDir dir;
    const QString real = *RealPath::of(dir.path());
    dir.createDir(QStringLiteral("target"));
    dir.createSymlink(real + QStringLiteral("/target"), QStringLiteral("link"));
    // An existing path resolves through the link, but with a missing tail of gives nullopt.
    EXPECT_EQ(RealPath::of(real + QStringLiteral("/link")), real + QStringLiteral("/target"));
    EXPECT_EQ(RealPath::of(real + QStringLiteral("/link/missing")), std::nullopt);
    // The existing prefix is resolved and the missing rest appended as written, so
    // link/missing/deeper becomes target/missing/deeper.
    EXPECT_EQ(RealPath::resolvedAsFarAsItExists(real + QStringLiteral("/link/missing/deeper")),
              real + QStringLiteral("/target/missing/deeper"));
    // Dot-dot steps are settled as well: link/../link ends at target.
    EXPECT_EQ(RealPath::resolvedAsFarAsItExists(real + QStringLiteral("/link/../link")),
              real + QStringLiteral("/target"));
    // When nothing past the root exists the path comes back unchanged, and an empty path stays
    // empty.
    EXPECT_EQ(RealPath::resolvedAsFarAsItExists(QStringLiteral("/no-such-folder/x")),
              QStringLiteral("/no-such-folder/x"));
    EXPECT_EQ(RealPath::resolvedAsFarAsItExists(QString()), QString());
}

} // namespace
