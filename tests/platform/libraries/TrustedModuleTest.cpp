#include "platform/libraries/TrustedModule.h"

#include "support/QtPrinters.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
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
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(QStringLiteral("own"))).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(good).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path(QStringLiteral("shared"))).constData(), 0777), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(good).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct
    {
        QString path;
        bool loaded;
    } cases[] = {{good, true}, {open, false}, {shared, false}, {link, false}, {pipe, false},
                 {dir.path(QStringLiteral("own/missing.so")), false}, {dir.path(QStringLiteral("own")), false}};
    for (const auto& c : cases) {
        const int fd = TrustedModule::openTrusted(c.path);
        EXPECT_EQ(fd >= 0, c.loaded) << c.path.toStdString();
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

// The loader knows a module by the descriptor name it was loaded through: a second
// module must not be taken for the first under a reused descriptor number.
TEST(TrustedModuleTest, EachModuleLoadsAsItself)
{
    const TrustedModule::Loaded type1 = TrustedModule::load(QStringLiteral("libbrimstack_appimage_type1.so"));
    ASSERT_NE(type1.handle, nullptr) << type1.error.toStdString();
    const TrustedModule::Loaded network = TrustedModule::load(QStringLiteral("libbrimstack_network.so"));
    ASSERT_NE(network.handle, nullptr) << network.error.toStdString();

    EXPECT_NE(network.handle, type1.handle);
    EXPECT_NE(dlsym(type1.handle, "brimstack_type1_list"), nullptr);
    EXPECT_NE(dlsym(network.handle, "brimstack_network_functions"), nullptr);
}

} // namespace
