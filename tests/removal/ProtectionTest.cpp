/*
 * Table-driven checks of Protection::isLocked, holdsOwnRecords and ownBundlePath against a
 * temporary home folder. Most tests hand a list of paths and their expected lock to expectLocks,
 * which names the failing path. Several tests change HOME or the XDG variables and put them back
 * or unset them before returning, and TearDown clears any executable path set for testing, so each
 * test starts from the fixture's own home and the real running binary. The last test reruns this
 * test program as a copy that deletes its own file while it runs, to check that the running
 * executable stays locked.
 */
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
    // Each test gets a fresh temporary folder as HOME, so paths built from home.path() lie in the
    // home folder the code under test sees.
    void SetUp() override { home.becomeHome(); }
    // Clears the fake executable path, so a later test that expects the running binary's own path
    // is not left with the fake one.
    void TearDown() override { Protection::setOwnBundlePathForTesting({}); }

    TestDir home;
};

struct LockCase
{
    QString path;
    bool locked;
};

// EXPECT_EQ does not stop the loop, so every case is checked and each failure prints its path.
void expectLocks(const std::vector<LockCase>& cases)
{
    for (const LockCase& c : cases)
        EXPECT_EQ(Protection::isLocked(c.path), c.locked) << c.path.toStdString();
}

TEST_F(ProtectionTest, ExactRootsLockOnlyThemselves)
{
    // Exact roots: the folder itself is locked but not what lies inside it, and a trailing slash
    // on the home folder still names the home folder.
    const QString h = home.path();
    expectLocks({
        {QStringLiteral("/"), true},
        {QStringLiteral("/Applications"), true},
        {QStringLiteral("/Library"), true},
        {QStringLiteral("/Users"), true},
        {QStringLiteral("/Users/bob"), false},
        {QStringLiteral("/Applications/Tool.app"), false},
        {h, true},
        {h + QStringLiteral("/"), true},
        {h + QStringLiteral("/Library"), true},
        {h + QStringLiteral("/Library/Caches"), true},
        {h + QStringLiteral("/Library/Caches/com.example.tool"), false},
        {h + QStringLiteral("/Library/Application Support"), true},
        {h + QStringLiteral("/Library/Mobile Documents"), true},
        {h + QStringLiteral("/Desktop"), true},
        {h + QStringLiteral("/Desktop/notes.txt"), false},
        {h + QStringLiteral("/Public"), true},
        {h + QStringLiteral("/.Trash"), true},
        {h + QStringLiteral("/Projects"), false},
        // Linux additions
        {QStringLiteral("/home"), true},
        {QStringLiteral("/home/bob"), false},
        {QStringLiteral("/home/bob/x"), false},
        {QStringLiteral("/root"), true},
        {QStringLiteral("/root/x"), false},
        {h + QStringLiteral("/.config"), true},
        {h + QStringLiteral("/.config/tool"), false},
        {h + QStringLiteral("/.local"), true},
        {h + QStringLiteral("/.local/share"), true},
        {h + QStringLiteral("/.local/share/tool"), false},
        {h + QStringLiteral("/.cache"), true},
        {h + QStringLiteral("/.cache/foo"), false},
        {h + QStringLiteral("/.local/share/Trash"), true},
        {h + QStringLiteral("/.local/share/Trash/files"), true},
        {h + QStringLiteral("/.local/share/Trash/info"), true},
        {h + QStringLiteral("/.local/share/Trash/files/old.txt"), false},
    });
}

TEST_F(ProtectionTest, PrefixesLockEverythingInside)
{
    // A locked prefix covers everything below it, matched by whole path components, so /usrdata,
    // /etcetera and /library are not under /usr, /etc and /lib. The path is normalised first:
    // /tmp/work/../../etc/passwd is /etc/passwd, and .. above the root stays at the root, so
    // /../tmp/x is /tmp/x and not locked.
    expectLocks({
        {QStringLiteral("/usr"), true},
        {QStringLiteral("/usr/local/bin"), true},
        {QStringLiteral("/usrdata"), false},
        {QStringLiteral("/System/Library/A/../B"), true},
        {QStringLiteral("/bin/sh"), true},
        {QStringLiteral("/sbin"), true},
        {QStringLiteral("/private/var/db/x"), true},
        {QStringLiteral("/private/var/folders"), false},
        {QStringLiteral("/Library/Apple/x"), true},
        {QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db"), true},
        {QStringLiteral("/Library/Application Support/Tool"), false},
        // Linux additions
        {QStringLiteral("/etc"), true},
        {QStringLiteral("/etc/x"), true},
        {QStringLiteral("/etcetera"), false},
        {QStringLiteral("/var/tmp/x"), true},
        {QStringLiteral("/boot/vmlinuz"), true},
        {QStringLiteral("/dev/null"), true},
        {QStringLiteral("/proc/1"), true},
        {QStringLiteral("/sys/class"), true},
        {QStringLiteral("/run/user/1000"), true},
        {QStringLiteral("/opt/tool"), true},
        {QStringLiteral("/srv/www"), true},
        {QStringLiteral("/lib"), true},
        {QStringLiteral("/library"), false},
        {QStringLiteral("/lib32/x"), true},
        {QStringLiteral("/lib64/ld.so"), true},
        {QStringLiteral("/libx32/x"), true},
        {QStringLiteral("/snap/core"), true},
        {QStringLiteral("/snapshots"), false},
        {QStringLiteral("/tmp/work/../../etc/passwd"), true},
        // ".." at the root is the root
        {QStringLiteral("/../usr/bin"), true},
        {QStringLiteral("/../../etc"), true},
        {QStringLiteral("/.."), true},
        {QStringLiteral("/../tmp/x"), false},
    });
}

// A home folder inside a system folder, as on image-based systems (/var/home/u):
// only what lies below it is freed from that folder's lock.
TEST_F(ProtectionTest, AHomeInsideASystemFolderFreesOnlyWhatLiesBelowIt)
{
    // Saved so it can be put back at the end; a failing EXPECT does not return early, so the
    // restore always runs.
    const QByteArray testHome = qgetenv("HOME");
    qputenv("HOME", "/var/home/u");
    // Only what lies strictly below one of the home folder's subfolders is freed from the /var
    // lock. The home folder, its locked subfolders, a path that leaves it through .., and
    // neighbours such as /var/home/u2 stay locked.
    expectLocks({
        {QStringLiteral("/var/home/u/.cache/x"), false},
        {QStringLiteral("/var/home/u/Projects/build"), false},
        {QStringLiteral("/var/home/u/x/../.cache/x"), false},
        {QStringLiteral("/var/home/u"), true},
        {QStringLiteral("/var/home/u/"), true},
        {QStringLiteral("/var/home/u/.cache"), true},
        {QStringLiteral("/var/home/u/.local/share"), true},
        {QStringLiteral("/var/home/u/Documents"), true},
        {QStringLiteral("/var/home/u/../other/x"), true},
        {QStringLiteral("/var/lib/x"), true},
        {QStringLiteral("/var/home/other/x"), true},
        {QStringLiteral("/var/home/u2/x"), true},
        {QStringLiteral("/var/home"), true},
        {QStringLiteral("/var"), true},
        {QStringLiteral("/etc/x"), true},
        {QStringLiteral("/usr/bin/x"), true},
    });
    // A home folder that is the system folder itself frees nothing inside it.
    qputenv("HOME", "/var");
    expectLocks({{QStringLiteral("/var/x"), true}, {QStringLiteral("/var/home/x"), true}});
    qputenv("HOME", "/usr/home/u"); // the text's own prefixes free nothing
    expectLocks({{QStringLiteral("/usr/home/u/.cache/x"), true}});
    qputenv("HOME", testHome);
}

// Text with a NUL in it, and empty text, are both answered as locked.
TEST_F(ProtectionTest, APathThatNamesNoFileIsLocked)
{
    // Read up to the NUL, this is /usr/x; and a path that names nothing is never removed.
    expectLocks({
        {QStringLiteral("/usr") + QChar(u'\0') + QStringLiteral("/x"), true},
        {home.path(QStringLiteral("notes.txt")) + QChar(u'\0'), true},
        {QString(), true},
    });
}

TEST_F(ProtectionTest, OwnExecutableAndNamesAfterItButNotItsFolder)
{
    // A fake path stands for the running binary so that its rules can be checked at a fixed place;
    // TearDown clears it.
    Protection::setOwnBundlePathForTesting(QStringLiteral("/work/x/bin/brimstack"));
    // The executable and any sibling whose name begins with its name are locked; its folder, other
    // siblings and a path that only passes through it by .. are not.
    expectLocks({
        {QStringLiteral("/work/x/bin/brimstack"), true},
        {QStringLiteral("/work/x/bin/brimstack.tar.gz"), true},
        {QStringLiteral("/work/x/bin"), false},
        {QStringLiteral("/work/x"), false},
        {QStringLiteral("/work/x/bin/other"), false},
        {QStringLiteral("/work/x/bin/brimstack/../other"), false},
    });
}

// Brimstack's records are Brimstack itself: its data folder (where the history is)
// and its settings folder, each with all inside it, wherever XDG puts them; a folder
// beside them whose name merely begins the same stays the user's.
TEST_F(ProtectionTest, OwnRecordsAreLockedAsFolders)
{
    // With the XDG variables unset, the records folders are found under the home folder's
    // .local/share and .config, and everything inside them is locked; names that merely start the
    // same, such as -old or .bak, stay unlocked.
    expectLocks({
        {home.path(QStringLiteral(".local/share/Brimstack")), true},
        {home.path(QStringLiteral(".local/share/Brimstack/history.json")), true},
        {home.path(QStringLiteral(".local/share/Brimstack/storage-history.json")), true},
        {home.path(QStringLiteral(".config/Brimstack")), true},
        {home.path(QStringLiteral(".config/Brimstack/Brimstack.conf")), true},
        {home.path(QStringLiteral(".config/Brimstack-old")), false},
        {home.path(QStringLiteral(".config/Brimstack-old/Brimstack.conf")), false},
        {home.path(QStringLiteral(".local/share/Brimstack.bak")), false},
        {home.path(QStringLiteral(".local/share/Other")), false},
    });
    // Pointing the XDG variables elsewhere moves the locked folders with them, and the default
    // places stop being locked.
    qputenv("XDG_DATA_HOME", home.path(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path(QStringLiteral("settings")).toUtf8());
    expectLocks({
        {home.path(QStringLiteral("data/Brimstack/history.json")), true},
        {home.path(QStringLiteral("settings/Brimstack/Brimstack.conf")), true},
        {home.path(QStringLiteral(".local/share/Brimstack/history.json")), false},
    });
    // Unset rather than restored, so this test takes both variables to be unset when it starts.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

// A folder that holds the records would take them with it; the records' own
// folders are locked already, and a folder beside them holds nothing of theirs.
TEST_F(ProtectionTest, FoldersHoldingOwnRecordsAreHeld)
{
    // holds is the expected answer of holdsOwnRecords: true only for a strict ancestor of a
    // records folder, false for the records folder itself, anything inside it, and anything beside
    // it.
    const struct
    {
        const char* path;
        bool holds;
    } cases[] = {
        {".local", true},
        {".local/share", true},
        {".config", true},
        {".local/share/Brimstack", false},
        {".local/share/Brimstack/history.json", false},
        {".local/share/Other", false},
        {".config/Brimstack-old", false},
        {".cache", false},
    };
    for (const auto& c : cases) {
        const QString path = home.path(QString::fromLatin1(c.path));
        EXPECT_EQ(Protection::holdsOwnRecords(path), c.holds) << c.path;
    }
}

TEST_F(ProtectionTest, OwnExecutableIsTheRunningBinary)
{
    // With no testing override, the path reported is the running test binary's; its folder and a
    // sibling in it are not locked.
    const QString executable = QCoreApplication::applicationFilePath();
    EXPECT_EQ(Protection::ownBundlePath(), executable);
    EXPECT_TRUE(Protection::isLocked(executable));
    EXPECT_FALSE(Protection::isLocked(QFileInfo(executable).absolutePath()));
    EXPECT_FALSE(Protection::isLocked(QFileInfo(executable).absolutePath() + QStringLiteral("/sibling")));
}

// A rebuild replaces the running binary, after which /proc/self/exe ends in
// " (deleted)". Checked in a copy of this test program that removes its own file.
TEST_F(ProtectionTest, OwnExecutableStaysLockedOnceItsFileIsReplaced)
{
    // Being set marks this run as the child copy started below; unset, this is the parent run that
    // makes the copy.
    const char* copyVariable = "PROTECTION_TEST_REMOVED_COPY";
    if (qEnvironmentVariableIsSet(copyVariable)) {
        const QString self = qEnvironmentVariable(copyVariable);
        // The child deletes its own executable while it runs, then expects that path still to be
        // reported and locked.
        ASSERT_TRUE(QFile::remove(self));
        EXPECT_EQ(Protection::ownBundlePath(), self);
        EXPECT_TRUE(Protection::isLocked(self));
        return;
    }
    // The copy lives in the temporary home, so the file the child deletes is one this run made.
    const QString copy = home.path(QStringLiteral("copy-of-tests"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the parent's whole environment plus the copy's path, which sends it down the
    // child branch.
    environment.insert(QLatin1String(copyVariable), copy);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter runs this one test in the child, so the child does nothing else.
    child.start(copy, {QStringLiteral(
                          "--gtest_filter=ProtectionTest.OwnExecutableStaysLockedOnceItsFileIsReplaced")});

    // Up to sixty seconds for the child; on a non-zero exit its merged output is shown, and the
    // copy being gone confirms that the child deleted it.
    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace
