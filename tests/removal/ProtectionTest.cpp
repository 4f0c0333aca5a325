#include "removal/Protection.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class ProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }
    void TearDown() override { Protection::setOwnBundlePathForTesting({}); }

    TestDir home;
};

struct LockCase
{
    QString path;
    bool locked;
};

void expectLocks(const std::vector<LockCase>& cases)
{
    for (const LockCase& c : cases)
        EXPECT_EQ(Protection::isLocked(c.path), c.locked) << c.path.toStdString();
}

TEST_F(ProtectionTest, ExactRootsLockOnlyThemselves)
{
    const QString h = home.path();
    expectLocks({
        {"/", true}, {"/Applications", true}, {"/Library", true}, {"/Users", true},
        {"/Users/bob", false}, {"/Applications/Tool.app", false},
        {h, true}, {h + "/", true},
        {h + "/Library", true}, {h + "/Library/Caches", true},
        {h + "/Library/Caches/com.example.tool", false},
        {h + "/Library/Application Support", true}, {h + "/Library/Mobile Documents", true},
        {h + "/Desktop", true}, {h + "/Desktop/notes.txt", false}, {h + "/Public", true},
        {h + "/.Trash", true}, {h + "/Projects", false},
        // Linux additions
        {"/home", true}, {"/home/bob", false}, {"/home/bob/x", false},
        {"/root", true}, {"/root/x", false},
        {h + "/.config", true}, {h + "/.config/tool", false},
        {h + "/.local", true}, {h + "/.local/share", true}, {h + "/.local/share/tool", false},
        {h + "/.cache", true}, {h + "/.cache/foo", false},
        {h + "/.local/share/Trash", true}, {h + "/.local/share/Trash/files", true},
        {h + "/.local/share/Trash/info", true}, {h + "/.local/share/Trash/files/old.txt", false},
    });
}

TEST_F(ProtectionTest, PrefixesLockEverythingInside)
{
    expectLocks({
        {"/usr", true}, {"/usr/local/bin", true}, {"/usrdata", false},
        {"/System/Library/A/../B", true}, {"/bin/sh", true}, {"/sbin", true},
        {"/private/var/db/x", true}, {"/private/var/folders", false},
        {"/Library/Apple/x", true},
        {"/Library/Application Support/com.apple.TCC/TCC.db", true},
        {"/Library/Application Support/Tool", false},
        // Linux additions
        {"/etc", true}, {"/etc/x", true}, {"/etcetera", false},
        {"/var/tmp/x", true}, {"/boot/vmlinuz", true}, {"/dev/null", true}, {"/proc/1", true},
        {"/sys/class", true}, {"/run/user/1000", true}, {"/opt/tool", true}, {"/srv/www", true},
        {"/lib", true}, {"/library", false}, {"/lib32/x", true}, {"/lib64/ld.so", true},
        {"/libx32/x", true}, {"/snap/core", true}, {"/snapshots", false},
        {"/tmp/work/../../etc/passwd", true},
        // ".." at the root is the root
        {"/../usr/bin", true}, {"/../../etc", true}, {"/..", true}, {"/../tmp/x", false},
    });
}

// A home folder inside a system folder, as on image-based systems (/var/home/u):
// only what lies below it is freed from that folder's lock.
TEST_F(ProtectionTest, AHomeInsideASystemFolderFreesOnlyWhatLiesBelowIt)
{
    const QByteArray testHome = qgetenv("HOME");
    qputenv("HOME", "/var/home/u");
    expectLocks({
        {"/var/home/u/.cache/x", false}, {"/var/home/u/Projects/build", false},
        {"/var/home/u/x/../.cache/x", false},
        {"/var/home/u", true}, {"/var/home/u/", true}, {"/var/home/u/.cache", true},
        {"/var/home/u/.local/share", true}, {"/var/home/u/Documents", true},
        {"/var/home/u/../other/x", true},
        {"/var/lib/x", true}, {"/var/home/other/x", true}, {"/var/home/u2/x", true},
        {"/var/home", true}, {"/var", true}, {"/etc/x", true}, {"/usr/bin/x", true},
    });
    qputenv("HOME", "/var");
    expectLocks({{"/var/x", true}, {"/var/home/x", true}});
    qputenv("HOME", "/usr/home/u"); // the text's own prefixes free nothing
    expectLocks({{"/usr/home/u/.cache/x", true}});
    qputenv("HOME", testHome);
}

TEST_F(ProtectionTest, APathThatNamesNoFileIsLocked)
{
    // Read up to the NUL, this is /usr/x; and a path that names nothing is never removed.
    expectLocks({
        {QStringLiteral("/usr") + QChar(u'\0') + QStringLiteral("/x"), true},
        {home.path("notes.txt") + QChar(u'\0'), true},
        {QString(), true},
    });
}

TEST_F(ProtectionTest, OwnExecutableAndNamesAfterItButNotItsFolder)
{
    Protection::setOwnBundlePathForTesting("/work/x/bin/brimstack");
    expectLocks({
        {"/work/x/bin/brimstack", true},
        {"/work/x/bin/brimstack.tar.gz", true},
        {"/work/x/bin", false},
        {"/work/x", false},
        {"/work/x/bin/other", false},
        {"/work/x/bin/brimstack/../other", false},
    });
}

TEST_F(ProtectionTest, OwnExecutableIsTheRunningBinary)
{
    const QString executable = QCoreApplication::applicationFilePath();
    EXPECT_EQ(Protection::ownBundlePath(), executable);
    EXPECT_TRUE(Protection::isLocked(executable));
    EXPECT_FALSE(Protection::isLocked(QFileInfo(executable).absolutePath()));
    EXPECT_FALSE(Protection::isLocked(QFileInfo(executable).absolutePath() + "/sibling"));
}

// A rebuild replaces the running binary, after which /proc/self/exe ends in
// " (deleted)". Checked in a copy of this test program that removes its own file.
TEST_F(ProtectionTest, OwnExecutableStaysLockedOnceItsFileIsReplaced)
{
    const char* copyVariable = "PROTECTION_TEST_REMOVED_COPY";
    if (qEnvironmentVariableIsSet(copyVariable)) {
        const QString self = qEnvironmentVariable(copyVariable);
        ASSERT_TRUE(QFile::remove(self));
        EXPECT_EQ(Protection::ownBundlePath(), self);
        EXPECT_TRUE(Protection::isLocked(self));
        return;
    }
    const QString copy = home.path("copy-of-tests");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(copyVariable, copy);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(copy, {"--gtest_filter=ProtectionTest.OwnExecutableStaysLockedOnceItsFileIsReplaced"});

    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
