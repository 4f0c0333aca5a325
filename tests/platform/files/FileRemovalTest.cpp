/*
 * Tests for permanent removal of files and trees, which reports 0 on success or an errno value on
 * failure. The trees hold hidden entries, empty and deep folders, and links that either dangle or
 * point outside. This checks that removal stays within the named tree and removes links rather
 * than their targets. The mount test runs in a child with its own mount namespace, so its tmpfs
 * and bind mounts exist only there; it is skipped where no namespace can be made.
 */
#include "platform/files/FileRemoval.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Shorthand so the tests read as plain calls to TestDir::exists.
constexpr auto exists = &TestDir::exists;

TEST(FileRemovalTest, NestedTreeIsRemovedWhole)
{
    TestDir dir;
    dir.createFile(QStringLiteral("tree/a.txt"), 10);
    dir.createFile(QStringLiteral("tree/.hidden/b.txt"), 10);
    dir.createFile(QStringLiteral("tree/one/two/three/c.txt"), 10);
    dir.createDir(QStringLiteral("tree/empty"));
    // A dangling link is removed like any other entry, even though it names nothing.
    dir.createSymlink(QStringLiteral("/nonexistent"), QStringLiteral("tree/dangling"));

    EXPECT_EQ(FileRemoval::removePermanently(dir.path(QStringLiteral("tree"))), 0);
    EXPECT_FALSE(exists(dir.path(QStringLiteral("tree"))));
}

TEST(FileRemovalTest, LinkInsideTheTreeIsNotFollowed)
{
    TestDir dir;
    const QString outside = dir.createFile(QStringLiteral("outside/precious.txt"), 10);
    dir.createFile(QStringLiteral("tree/file.txt"), 1);
    dir.createSymlink(dir.path(QStringLiteral("outside")), QStringLiteral("tree/link-to-outside"));
    dir.createSymlink(outside, QStringLiteral("tree/nested/link-to-file"));

    // With a trailing separator the path still names tree itself. The links inside are removed
    // while outside and precious.txt stay.
    EXPECT_EQ(FileRemoval::removePermanently(dir.path(QStringLiteral("tree/"))), 0);
    EXPECT_FALSE(exists(dir.path(QStringLiteral("tree"))));
    EXPECT_TRUE(exists(outside));
}

TEST(FileRemovalTest, LinkToAFolderRemovesTheLinkOnly)
{
    TestDir dir;
    const QString inside = dir.createFile(QStringLiteral("folder/file.txt"), 1);
    const QString link = dir.createSymlink(dir.path(QStringLiteral("folder")), QStringLiteral("link"));

    // Removing the link leaves the folder it points at, and that folder's contents, in place.
    EXPECT_EQ(FileRemoval::removePermanently(link), 0);
    EXPECT_FALSE(exists(link));
    EXPECT_TRUE(exists(inside));
}

TEST(FileRemovalTest, SingleFileIsRemoved)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("file.bin"), 100);
    EXPECT_EQ(FileRemoval::removePermanently(file), 0);
    EXPECT_FALSE(exists(file));
}

TEST(FileRemovalTest, FailuresGiveTheirErrno)
{
    TestDir dir;
    // A missing path gives ENOENT, and so does a path whose parent is missing.
    EXPECT_EQ(FileRemoval::removePermanently(dir.path(QStringLiteral("missing"))), ENOENT);
    EXPECT_EQ(FileRemoval::removePermanently(dir.path(QStringLiteral("missing/inner"))), ENOENT);
    // The root is refused with EINVAL whether it is written plainly or with a .. step, and it is
    // never walked.
    EXPECT_EQ(FileRemoval::removePermanently(QStringLiteral("/")), EINVAL);
    EXPECT_EQ(FileRemoval::removePermanently(QStringLiteral("/..")), EINVAL);
}

TEST(FileRemovalTest, APathHoldingANulNamesNothing)
{
    TestDir dir;
    const QString inner = dir.createFile(QStringLiteral("keep/inner"), 1);
    // Read up to the NUL, this would name keep/inner.
    EXPECT_EQ(FileRemoval::removePermanently(dir.path(QStringLiteral("keep")) + QChar(u'\0')
                                             + QStringLiteral("/inner")),
              EINVAL);
    // The file named by the part before the NUL must survive.
    EXPECT_TRUE(exists(inner));
}

// In a mount namespace of its own (inside a user namespace when not root), so that
// nothing mounted here is seen outside the child; 0 when that could be set up.
int enterPrivateMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root can make a mount namespace directly; unshare's 0 or -1 is passed straight back.
    if (uid == 0)
        return ::unshare(CLONE_NEWNS);
    // Other users must create a user namespace in the same call, which gives the rights needed to
    // mount inside it.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return -1;
    const auto write = [](const char* file, const QByteArray& text) {
        QFile f(QString::fromLatin1(file));
        // A short write counts as a failure, just like a failed open.
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // An unprivileged process must write deny to setgroups before the kernel accepts its gid_map.
    // Each map ties the outer id to the same id inside, one id long, so files keep their owners as
    // seen from inside.
    const bool mapped = write("/proc/self/setgroups", "deny")
                        && write("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
                        && write("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
    return mapped ? 0 : -1;
}

TEST(FileRemovalTest, NeverEntersAnotherMount)
{
    TestDir dir;
    dir.createFile(QStringLiteral("tree/a.txt"), 1);
    const QString tmpfs = dir.createDir(QStringLiteral("tree/tmpfs"));
    const QString bound = dir.createDir(QStringLiteral("tree/bound"));
    const QString precious = dir.createFile(QStringLiteral("outside/precious.txt"), 1);
    // This value lies outside the child's own codes 0 to 5 and marks only the case where the
    // namespace or mounts could not be set up.
    constexpr int kNoNamespace = 99;

    const int result = runForked([&]() -> int {
        const QByteArray tmpfsPath = QFile::encodeName(tmpfs);
        // Propagation is made private first, so the tmpfs and bind mounts made next are not passed
        // back to the parent namespace.
        if (enterPrivateMounts() != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", tmpfsPath.constData(), "tmpfs", 0, nullptr) != 0
            || ::mount(QFile::encodeName(dir.path(QStringLiteral("outside"))).constData(),
                       QFile::encodeName(bound).constData(), nullptr, MS_BIND, nullptr)
                   != 0)
            return kNoNamespace;
        // This file on the tmpfs gives the removal something it would have to delete across the
        // mount boundary.
        QFile onTmpfs(tmpfs + QStringLiteral("/file.txt"));
        if (!onTmpfs.open(QIODevice::WriteOnly))
            return 1;
        onTmpfs.close();

        // Removing the mount point itself, or the tree holding it, must give EXDEV.
        if (FileRemoval::removePermanently(tmpfs) != EXDEV)
            return 2;
        if (FileRemoval::removePermanently(dir.path(QStringLiteral("tree"))) != EXDEV)
            return 3;
        // The file on the tmpfs and the file seen through the bind mount must both be untouched.
        if (!exists(tmpfs + QStringLiteral("/file.txt")) || !exists(bound + QStringLiteral("/precious.txt")))
            return 4;
        // a.txt lies on the tree's own file system and is expected to be gone. The removal deletes
        // what it can there and reports EXDEV for the mounts.
        return exists(dir.path(QStringLiteral("tree/a.txt"))) ? 5 : 0;
    });
    if (result == kNoNamespace)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(result, 0);
    // This is checked again in the parent: the bind mount's source folder outlived the child.
    EXPECT_TRUE(exists(precious));
}

} // namespace
