/*
 * Checks that TrustedModule::openTrusted gives a descriptor only for a regular file that is
 * reached without a link and whose own mode and folder's mode let no one else change it. Also
 * checks that TrustedModule::load reports a module it cannot find in one line that names the
 * module.
 */
#include "platform/TrustedModule.h"

#include "support/QtPrinters.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A module runs as the user: one anyone else could have placed or changed is never
// loaded, and a pipe in its place does not hold the loader up.
TEST(TrustedModuleTest, OnlyAModuleNoOneElseCouldChangeIsLoaded)
{
    TestDir dir;
    const QString good = dir.createFile(QStringLiteral("own/module.so"), 8);
    const QString open = dir.createFile(QStringLiteral("own/writable.so"), 8);
    const QString shared = dir.createFile(QStringLiteral("shared/module.so"), 8);
    const QString link = dir.path(QStringLiteral("own/link.so"));
    const QString pipe = dir.path(QStringLiteral("own/pipe.so"));
    // The modes are set explicitly, so the outcome does not depend on the umask the files were
    // made with.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(QStringLiteral("own"))).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(good).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(QStringLiteral("shared"))).constData(), 0777), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(good).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct
    {
        QString path;
        // A group-writable 0775 file, a folder open to all, a link to the good file, a FIFO, a
        // missing path and a folder are all refused.
        bool loaded;
    } cases[] = {{good, true}, {open, false}, {shared, false}, {link, false}, {pipe, false},
                 {dir.path(QStringLiteral("own/missing.so")), false}, {dir.path(QStringLiteral("own")), false}};
    for (const auto& c : cases) {
        const int fd = TrustedModule::openTrusted(c.path);
        EXPECT_EQ(fd >= 0, c.loaded) << c.path.toStdString();
        // A returned descriptor belongs to the caller, so it is closed here.
        if (fd >= 0)
            ::close(fd);
    }
}

TEST(TrustedModuleTest, AModuleFoundNowhereIsAOneLineError)
{
    const TrustedModule::Loaded loaded = TrustedModule::load(QStringLiteral("libbrimstack_no_such_module.so"));
    EXPECT_EQ(loaded.handle, nullptr);
    EXPECT_EQ(loaded.error, QStringLiteral("libbrimstack_no_such_module.so not found"));
}

} // namespace
