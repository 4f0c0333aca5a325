#include "platform/files/Trash.h"
#include "removal/AdminPass.h"
#include "removal/AdminScript.h"
#include "removal/OrdinaryPass.h"
#include "removal/RemovalHistory.h"
#include "RemovalTestKit.h"
#include "support/Forked.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Mounts made in a forked child with a mount namespace of its own, so that
// nothing mounted here is seen outside it.
class MountedItemsTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    static bool mountAt(const QString& source, const QString& target, const char* type, unsigned long flags)
    {
        return ::mount(source.isEmpty() ? "none" : QFile::encodeName(source).constData(),
                       QFile::encodeName(target).constData(), type, flags, nullptr)
               == 0;
    }

    // Each failed expectation sets its own bit of the child's exit status.
    static int check(int bit, bool held) { return held ? 0 : bit; }

    TestDir home;
    TestDir tree;
};

// rm -rf would empty a bind mount of the same file system, and moving or deleting a
// folder takes what is mounted inside it along: such items fail in both passes.
TEST_F(MountedItemsTest, NothingIsRemovedThroughAMountPoint)
{
    const QString own = tree.createFile(QStringLiteral("box/own.txt"), 3);
    const QString bound = tree.createDir(QStringLiteral("box/bound"));
    const QString precious = tree.createFile(QStringLiteral("outside/precious.txt"), 3);
    const QList<PlanItem> items{planItem(tree.path(QStringLiteral("box"))), planItem(bound)};

    const int result = runInOwnMounts([&]() -> int {
        if (!mountAt(tree.path(QStringLiteral("outside")), bound, nullptr, MS_BIND))
            return kNoMountNamespace;
        int failures = 0;
        for (const bool toTrash : {false, true}) {
            const OrdinaryPass::Result ordinary =
                OrdinaryPass::run(items, toTrash, QStringLiteral("Cleanup"), testSettings().exclusions);
            failures |= check(1, ordinary.outcome.removed.isEmpty() && ordinary.outcome.failed.size() == 2);

            const AdminScript script = AdminScript::build(items, {}, toTrash, testSettings().exclusions, AdminScript::Context::current());
            failures |= check(2, !script.itemLines[0].inScript && !script.itemLines[1].inScript);
            const std::optional<Shell::AdminResult> run =
                script.text.isEmpty() ? std::nullopt : std::optional(runScriptDirectly(script.text, script.input));
            failures |= check(4, AdminPass::read(script, run, QStringLiteral("Cleanup")).failed.size() == 2);
        }
        failures |= check(8, existsOnDisk(precious));
        failures |= check(16, existsOnDisk(own));
        failures |= check(32, QDir(Trash::filesFolder()).isEmpty() && QDir(Trash::infoFolder()).isEmpty());
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(existsOnDisk(precious));
}

// The password prompt stands between building the script and running it: a bind mount
// made inside the item meanwhile is never walked into (rm -rf --one-file-system went
// through it, as it is the same file system, and lost the mounted file).
TEST_F(MountedItemsTest, ABindMountMadeWhileThePromptIsUpIsNeverEntered)
{
    const QString precious = tree.createFile(QStringLiteral("outside/precious.txt"), 3);
    const int result = runInOwnMounts([&]() -> int {
        int failures = 0;
        for (const bool toTrash : {false, true}) {
            TestDir item;
            const QString bound = item.createDir(QStringLiteral("box/bound"));
            item.createFile(QStringLiteral("box/own.txt"), 3);
            const AdminScript script =
                AdminScript::build({planItem(item.path(QStringLiteral("box")))}, {}, toTrash, testSettings().exclusions, AdminScript::Context::current());
            failures |= check(1, script.itemLines[0].inScript);
            if (!mountAt(tree.path(QStringLiteral("outside")), bound, nullptr, MS_BIND))
                return kNoMountNamespace;
            const AdminPass::Result read = AdminPass::read(script, runScriptDirectly(script.text, script.input), QStringLiteral("Cleanup"));
            failures |= check(2, read.removed.isEmpty() && read.failed.size() == 1);
            failures |= check(4, existsOnDisk(precious));
            ::umount(QFile::encodeName(bound).constData());
        }
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(existsOnDisk(precious));
}

// The Trash's folders do not exist before its first use: the device of an item on
// another file system is compared once they do, and the item is never copied over.
TEST_F(MountedItemsTest, AnItemOnAnotherFileSystemNeverGoesToTheTrash)
{
    const QString other = tree.createDir(QStringLiteral("other"));
    ASSERT_FALSE(existsOnDisk(Trash::filesFolder()));

    const int result = runInOwnMounts([&]() -> int {
        if (!mountAt({}, other, "tmpfs", 0))
            return kNoMountNamespace;
        QFile file(other + QStringLiteral("/big.iso"));
        if (!file.open(QIODevice::WriteOnly) || file.write("data") != 4)
            return 1;
        file.close();
        const AdminScript script =
            AdminScript::build({planItem(file.fileName())}, {}, true, testSettings().exclusions, AdminScript::Context::current());
        int failures = check(2, !script.itemLines[0].inScript && script.text.isEmpty());
        failures |=
            check(4, AdminPass::read(script, std::nullopt, QStringLiteral("Cleanup")).failed.size() == 1);
        failures |= check(8, existsOnDisk(file.fileName()) && QDir(Trash::infoFolder()).isEmpty());
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace can be made here";
    EXPECT_EQ(result, 0);
}

// The ordinary pass renames an item on another file system into that drive's Trash:
// the history names it there and puts it back from there, byte for byte. On a
// read-only drive the item stays and the pass says why in one line.
TEST_F(MountedItemsTest, AnItemOnAnotherFileSystemGoesToItsDrivesTrashAndComesBack)
{
    const QString other = tree.createDir(QStringLiteral("other"));
    const QString readOnly = tree.createDir(QStringLiteral("read-only"));
    const int result = runInOwnMounts([&]() -> int {
        if (!mountAt({}, other, "tmpfs", 0) || !mountAt({}, readOnly, "tmpfs", 0))
            return kNoMountNamespace;
        const QByteArray content(100'000, 'q');
        const QString item = other + QStringLiteral("/big.iso");
        const QString stuck = readOnly + QStringLiteral("/stuck.iso");
        for (const QString& path : {item, stuck}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return 128;
        }
        if (!mountAt({}, readOnly, nullptr, MS_REMOUNT | MS_RDONLY))
            return kNoMountNamespace;

        const OrdinaryPass::Result pass = OrdinaryPass::run({planItem(item, 100'000), planItem(stuck, 100'000)}, true,
                                                            QStringLiteral("Large & Old Files"), testSettings().exclusions);
        int failures = check(1, pass.outcome.removed.size() == 1 && pass.outcome.failed.size() == 1
                                    && pass.outcome.freed == 100'000 && pass.retry.isEmpty());
        failures |= check(2, pass.noTrashReason == QStringLiteral("“stuck.iso” could not be moved to the Trash: its drive is read-only."));
        const QString trashed = other + QStringLiteral("/.Trash-") + QString::number(::getuid()) + QStringLiteral("/files/big.iso");
        failures |= check(4, pass.entries.size() == 1 && pass.entries[0].trashedPath == trashed && pass.entries[0].trashedItem);
        failures |= check(8, !existsOnDisk(item) && existsOnDisk(stuck) && !existsOnDisk(Trash::filesFolder()));

        RemovalHistory history(home.path(QStringLiteral("history.json")));
        history.record(pass.entries);
        failures |= check(16, history.entries().value(0).canRestore());
        failures |= check(32, !history.restore(history.entries().value(0)));
        failures |= check(64, TestDir::readAll(item) == content && !existsOnDisk(trashed));
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(result, 0);
}

} // namespace
