/*
 * Tests moving an item by linking, which must never replace what is already at the target and,
 * when the old name cannot be removed, must take the new name back. Both calls pass AT_FDCWD with
 * absolute paths encoded by native, and get 0 or an errno value back. The second test runs the
 * move unprivileged against a folder it may not change.
 */
#include "platform/files/NoReplaceMove.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// The way taken on file systems that cannot rename without replacing.
TEST(NoReplaceMoveTest, MovingByLinkingNeverReplaces)
{
    TestDir dir;
    const struct
    {
        const char* label;
        bool isFolder;
        bool targetTaken;
        int error;
    } cases[] = {
        {"file", false, false, 0},
        {"folder", true, false, 0},
        {"file onto a taken name", false, true, EEXIST},
        {"folder onto a taken name", true, true, EEXIST},
    };
    // Each case uses its own numbered name, so the cases share one TestDir without meeting.
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QString::number(++n);
        const QString from = c.isFolder ? dir.createDir(QStringLiteral("from/") + name)
                                        : dir.createFile(QStringLiteral("from/") + name, 1);
        const QString to = dir.path(QStringLiteral("to/") + name);
        // Either the target name is already taken by a file holding the text taken, or only the
        // target's folder is made.
        if (c.targetTaken)
            dir.createFile(QStringLiteral("to/") + name, QByteArray("taken"));
        else
            dir.createDir(QStringLiteral("to"));

        // On success the source is gone and the target exists. With EEXIST the source stays and
        // the target keeps its own text.
        EXPECT_EQ(NoReplaceMove::moveByLinking(AT_FDCWD, native(from), AT_FDCWD, native(to)), c.error) << c.label;
        EXPECT_EQ(TestDir::exists(from), c.targetTaken) << c.label;
        EXPECT_TRUE(TestDir::exists(to)) << c.label;
        EXPECT_EQ(TestDir::readAll(to) == "taken", c.targetTaken) << c.label;
    }
}

TEST(NoReplaceMoveTest, ALinkWhoseOldNameCannotGoIsTakenBack)
{
    TestDir dir;
    const QString from = dir.createFile(QStringLiteral("locked/item.txt"), QByteArray("data"));
    const QString to = dir.createDir(QStringLiteral("target")) + QStringLiteral("/item.txt");
    handToUnprivileged(dir.path());
    // Mode 0500 lets the unprivileged process read locked but not remove names from it, so the old
    // name cannot go.
    ASSERT_EQ(::chmod(native(dir.path(QStringLiteral("locked"))).constData(), 0500), 0);

    const int error = runUnprivileged([&] { return NoReplaceMove::moveByLinking(AT_FDCWD, native(from), AT_FDCWD, native(to)); });
    ::chmod(native(dir.path(QStringLiteral("locked"))).constData(), 0700);

    // EACCES is reported, the source keeps its data and nothing is left at the target.
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(TestDir::readAll(from), QByteArray("data"));
    EXPECT_FALSE(TestDir::exists(to));
}

} // namespace
