/*
 * Tests parsing a mount table into mount-point paths, and the check of whether a path is a mount
 * point or holds one further down. The parser gets a fixed sample in the kernel's mountinfo
 * layout. The path check runs once inside runInOwnMounts, where a bind mount exists only for that
 * callback, and again outside it, where the same folder must no longer count. A kNoMountNamespace
 * result from the callback skips the test.
 */
#include "platform/files/Mounts.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/mount.h>

namespace {

TEST(MountsTest, ReadsTheMountPointOfEveryLineWithItsEscapesDecoded)
{
    // The mount point is the fifth field. Three-digit octal escapes become space, tab, newline and
    // backslash, while a two-digit escape and a lone trailing backslash stay as written. The blank
    // and short lines give no entry.
    const QByteArray sample =
        "22 28 0:21 / /proc rw,relatime shared:12 - proc proc rw\n"
        "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 28 8:1 /srv/data /home/ann/My\\040Disk rw,relatime - ext4 /dev/sda1 rw\n"
        "41 28 0:50 / /mnt/tab\\011and\\012line\\134slash rw - tmpfs none rw\n"
        "42 28 0:51 / /mnt/not\\04escape\\ rw - tmpfs none rw\n"
        "\n"
        "short line\n";
    EXPECT_EQ(
        Mounts::mountPointsIn(sample),
        (QStringList {QStringLiteral("/proc"), QStringLiteral("/"), QStringLiteral("/home/ann/My Disk"),
                      QStringLiteral("/mnt/tab\tand\nline\\slash"), QStringLiteral("/mnt/not\\04escape\\")}));
    // Empty input gives an empty list.
    EXPECT_TRUE(Mounts::mountPointsIn("").isEmpty());
}

TEST(MountsTest, TellsMountPointsAndFoldersHoldingThemFromOthers)
{
    TestDir dir;
    const QString target = dir.createDir(QStringLiteral("tree/box/my disk"));
    dir.createFile(QStringLiteral("tree/box/file.txt"));
    dir.createFile(QStringLiteral("outside/precious.txt"));
    dir.createDir(QStringLiteral("tree/sibling"));

    const int result = runInOwnMounts([&]() -> int {
        // The bind mount goes over a folder whose name has a space, so the check depends on the
        // escaped table entry being decoded.
        if (::mount(QFile::encodeName(dir.path(QStringLiteral("outside"))).constData(),
                    QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr)
            != 0)
            return kNoMountNamespace;
        const struct
        {
            QString path;
            bool expected;
        } cases[] = {
            {target, true},                       // the mount point itself (its name has a space)
            {dir.path(QStringLiteral("tree/box")), true},         // holds it
            {dir.path(QStringLiteral("tree")), true},             // holds it further down
            {dir.path(QStringLiteral("tree/box/file.txt")), false},
            {dir.path(QStringLiteral("tree/sibling")), false},
            {target + QStringLiteral("/precious.txt"), false},    // inside the mount, holding none
            {dir.path(QStringLiteral("tree/box/my")), false},     // a name that merely begins alike
        };
        int failures = 0;
        for (const auto& c : cases)
            failures += Mounts::isOrContainsMountPoint(c.path) != c.expected;
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(result, 0);
    // Outside the private mounts, / and /proc are expected to count, while tree/box no longer
    // does, since its bind mount stayed in the child's namespace.
    EXPECT_TRUE(Mounts::isOrContainsMountPoint(QStringLiteral("/proc")));
    EXPECT_TRUE(Mounts::isOrContainsMountPoint(QStringLiteral("/")));
    EXPECT_FALSE(Mounts::isOrContainsMountPoint(dir.path(QStringLiteral("tree/box"))));
}

} // namespace
