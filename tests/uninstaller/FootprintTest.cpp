/*
 * Tests how UninstallerScan::findFootprint decides which leftover files, folders and launchd items
 * belong to an application. The fixture builds a bundle under a fake system root, reads it back
 * through UninstallerScan::info, and each test then creates files under the fixture's home and
 * system root. The footprint is reduced to "kind path" lines, and most tests sort both sides so
 * that finding order does not matter. Tests that set environment variables or the protection hook
 * clear them again after the scan, so later tests in the same process do not see them.
 */
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerScan.h"

#include "support/AppFixture.h"
#include "platform/files/DirWalk.h"
#include "removal/Protection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = Footprint::Kind;

// Gives each Footprint::Kind its enumerator's spelling, so a failed comparison prints readable
// lines; a value outside the five cases prints "?".
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::userFile: return "userFile";
    case Kind::systemFile: return "systemFile";
    case Kind::daemon: return "daemon";
    case Kind::systemAgent: return "systemAgent";
    case Kind::userAgent: return "userAgent";
    }
    return "?";
}

// "kind path" per item, in the order given.
QStringList describe(const QList<Footprint>& items)
{
    QStringList lines;
    for (const Footprint& item : items)
        lines.append(QString::fromLatin1(kindName(item.kind)) + u' ' + item.url);
    return lines;
}

// Takes the list by value and sorts that copy, so callers compare contents and ignore order; the
// size-ordering test compares unsorted on purpose.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// Example.app, "com.example.App", named "Example Tool" (file name "Example").
class FootprintTest : public ::testing::Test
{
protected:
    // The identifier keeps a capital A ("com.example.App") so tests can show that matching ignores
    // case. The result of info is dereferenced at once, so this bundle must be one that info
    // accepts.
    FootprintTest()
    {
        bundle = fixture.createBundle(
            QStringLiteral("Applications/Example.app"),
            AppFixture::bundleInfo(QStringLiteral("com.example.App"), QStringLiteral("Example Tool")));
        app = *UninstallerScan::info(bundle);
    }

    // Each helper returns the full path it created, which the tests splice straight into the
    // expected "kind path" lines.
    QString home(const QString& relative) { return fixture.home().createFile(relative); }
    QString homeDir(const QString& relative) { return fixture.home().createDir(relative); }
    QString system(const QString& relative, const QByteArray& content = {})
    {
        return fixture.sysroot().createFile(relative, content);
    }

    AppFixture fixture;
    QString bundle;
    AppInfo app;
};

// Claims by identifier in any letter case, including ByHost files that add a suffix after it, by
// file name "Example", by display name "Example Tool", and by a team-prefixed group container.
// Home items become userFile and system-root items become systemFile.
TEST_F(FootprintTest, ClaimsByIdentifierNameAndGroupContainer)
{
    const QStringList expected = {
        QStringLiteral("userFile ") + home(QStringLiteral("Library/Preferences/com.example.app.plist")),
        QStringLiteral("userFile ")
            + home(QStringLiteral("Library/Preferences/ByHost/com.example.App.0123.plist")),
        QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Application Support/Example")),
        QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Caches/example tool")),
        QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Logs/Example")),
        QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Containers/com.example.app")),
        QStringLiteral("userFile ")
            + homeDir(QStringLiteral("Library/Group Containers/ABCDE12345.com.example.app")),
        QStringLiteral("userFile ")
            + homeDir(QStringLiteral("Library/Saved Application State/com.example.app.savedState")),
        QStringLiteral("userFile ") + home(QStringLiteral("Library/Cookies/com.example.app.binarycookies")),
        QStringLiteral("systemFile ")
            + fixture.sysroot().createDir(QStringLiteral("Library/Application Support/Example Tool")),
        QStringLiteral("systemFile ") + system(QStringLiteral("Library/Logs/example")),
        QStringLiteral("systemFile ") + system(QStringLiteral("Library/Caches/com.example.app")),
        QStringLiteral("systemFile ") + system(QStringLiteral("Library/Preferences/com.example.app.plist")),
    };
    // Near misses that stay where they are.
    home(QStringLiteral("Library/Preferences/com.example.application.plist"));
    // A name plus extension is not claimed ("Example.log"), although the identifier plus extension
    // elsewhere is.
    home(QStringLiteral("Library/Logs/Example.log"));
    // Containers are claimed only by identifier, never by name.
    homeDir(QStringLiteral("Library/Containers/Example"));
    // A team prefix counts only under Group Containers.
    homeDir(QStringLiteral("Library/Caches/ABCDE12345.com.example.app"));
    // A folder that is not searched is never looked into.
    homeDir(QStringLiteral("Library/Elsewhere/com.example.app"));
    // In system Caches and Preferences the name alone claims nothing, and system Group Containers
    // are not searched.
    system(QStringLiteral("Library/Caches/Example"));
    system(QStringLiteral("Library/Preferences/Example"));
    system(QStringLiteral("Library/Group Containers/ABCDE12345.com.example.app"));

    EXPECT_EQ(sorted(describe(UninstallerScan::findFootprint(app))), sorted(expected));
}

// A launchd plist belongs if its file name starts with the identifier or its program lies inside
// the bundle. Home LaunchAgents become userAgent, system LaunchAgents become systemAgent, and
// LaunchDaemons become daemon.
TEST_F(FootprintTest, ClaimsLaunchdItemsByIdentifierOrProgramInsideTheBundle)
{
    TestDir& root = fixture.sysroot();
    const QString agents = QStringLiteral("Library/LaunchAgents/");
    // The daemon with "unreadable" content is still claimed by its file name alone, so an
    // unparsable plist does not hide a match by identifier.
    const QStringList expected = {
        QStringLiteral("userAgent ")
            + fixture.home().createFile(agents + QStringLiteral("com.example.app.agent.plist"),
                                        AppFixture::launchPlist(QStringLiteral("/usr/bin/true"))),
        QStringLiteral("userAgent ")
            + fixture.home().createFile(
                agents + QStringLiteral("org.unrelated.plist"),
                AppFixture::launchPlist(bundle + QStringLiteral("/Contents/MacOS/Agent"))),
        QStringLiteral("systemAgent ")
            + root.createFile(agents + QStringLiteral("net.other.updater.plist"),
                              AppFixture::launchPlist(bundle + QStringLiteral("/Contents/MacOS/Up"), true)),
        QStringLiteral("daemon ")
            + root.createFile(QStringLiteral("Library/LaunchDaemons/com.example.app.daemon.plist"),
                              QByteArray("unreadable")),
    };
    // Not a plist by name, a sibling bundle, and a path that only passes through the bundle.
    fixture.home().createFile(agents + QStringLiteral("com.example.app.sync"),
                              AppFixture::launchPlist(QStringLiteral("/x")));
    // "Example.app2" shares the bundle path as a string prefix but is another folder, so the
    // inside test must respect path components.
    root.createFile(
        agents + QStringLiteral("net.other.sibling.plist"),
        AppFixture::launchPlist(root.path(QStringLiteral("Applications/Example.app2/Contents/MacOS/x"))));
    // The program text starts with the bundle path, but after ".." it resolves to Other.app, so
    // the path has to be resolved before the inside test.
    root.createFile(agents + QStringLiteral("net.other.escape.plist"),
                    AppFixture::launchPlist(bundle + QStringLiteral("/../Other.app/Contents/MacOS/x")));
    // Without the .plist extension, even an identifier-matching file is not treated as a launchd
    // item.
    root.createFile(QStringLiteral("Library/LaunchDaemons/com.example.app.daemon"),
                    AppFixture::launchPlist(QStringLiteral("/x")));

    EXPECT_EQ(sorted(describe(UninstallerScan::findFootprint(app))), sorted(expected));
}

// Every daemon here matches the identifier and is listed, but only the helpers its program names
// that are regular files directly inside PrivilegedHelperTools are added as systemFile.
TEST_F(FootprintTest, AdmitsOnlyRegularHelpersDirectlyInTheHelperFolder)
{
    TestDir& root = fixture.sysroot();
    const QString daemons = QStringLiteral("Library/LaunchDaemons/");
    const QString helpers = QStringLiteral("/Library/PrivilegedHelperTools/");
    // The integer argument gives the created file a content size, so the helpers are non-empty
    // regular files.
    root.createFile(QStringLiteral("usr/bin/tool"), 10);
    root.createFile(QStringLiteral("Library/PrivilegedHelperTools/sub/tool"), 10);
    // The link sits directly in the helper folder but is a symlink to a file outside it, so it
    // must not be admitted.
    root.createSymlink(root.path(QStringLiteral("usr/bin/tool")),
                       QStringLiteral("Library/PrivilegedHelperTools/linktool"));
    const QString named = root.createFile(QStringLiteral("Library/PrivilegedHelperTools/ExampleHelper"), 10);
    const QString byId =
        root.createFile(QStringLiteral("Library/PrivilegedHelperTools/com.example.app.helper"), 10);

    QStringList expected;
    const auto daemon = [&](const QString& name, const QString& program) {
        expected.append(QStringLiteral("daemon ")
                        + root.createFile(daemons + name, AppFixture::launchPlist(program, true)));
    };
    // "../../usr/bin/tool" leaves the folder, "sub/tool" is nested and "linktool" is a link, so
    // none of their targets is expected.
    daemon(QStringLiteral("com.example.app.escape.plist"), helpers + QStringLiteral("../../usr/bin/tool"));
    daemon(QStringLiteral("com.example.app.nested.plist"), helpers + QStringLiteral("sub/tool"));
    daemon(QStringLiteral("com.example.app.link.plist"), helpers + QStringLiteral("linktool"));
    // "./ExampleHelper" still names a file directly in the folder and is admitted.
    daemon(QStringLiteral("com.example.app.named.plist"), helpers + QStringLiteral("./ExampleHelper"));
    daemon(QStringLiteral("com.example.app.helper.plist"),
           helpers + QStringLiteral("com.example.app.helper"));
    // A second daemon names the same helper; the helper must still appear only once.
    daemon(QStringLiteral("com.example.app.again.plist"), helpers + QStringLiteral("com.example.app.helper"));
    // A daemon that does not belong names a helper: the helper is not claimed either.
    root.createFile(daemons + QStringLiteral("org.other.plist"),
                    AppFixture::launchPlist(helpers + QStringLiteral("OtherHelper"), true));
    root.createFile(QStringLiteral("Library/PrivilegedHelperTools/OtherHelper"), 10);
    expected.append(QStringLiteral("systemFile ") + named);
    expected.append(QStringLiteral("systemFile ") + byId);

    const QStringList found = describe(UninstallerScan::findFootprint(app));
    // The sorted comparison would also catch a duplicate, but this count fails with a direct
    // message when the shared helper is listed twice.
    EXPECT_EQ(found.count(QStringLiteral("systemFile ") + byId), 1);
    EXPECT_EQ(sorted(found), sorted(expected));
}

// Brimstack's own records, its data folder and its settings folder, are Brimstack
// itself: never part of an application's footprint, even one that bears its name.
TEST_F(FootprintTest, NeverListsBrimstacksOwnRecords)
{
    // Both kept in searched folders, where a name claims them.
    qputenv("XDG_DATA_HOME", fixture.home().path(QStringLiteral("Library/Caches")).toUtf8());
    // Pointing both XDG folders into searched folders places the records where a name match would
    // otherwise claim them.
    qputenv("XDG_CONFIG_HOME", fixture.home().path(QStringLiteral("Library/Application Support")).toUtf8());
    home(QStringLiteral("Library/Caches/Brimstack/history.json"));
    home(QStringLiteral("Library/Application Support/Brimstack/Brimstack.conf"));
    // Renaming the app after info makes "Brimstack" the name that findFootprint matches on;
    // Logs/Brimstack shows that ordinary name matches still work.
    app.name = QStringLiteral("Brimstack");
    const QStringList kept = {QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Logs/Brimstack"))};

    const QStringList found = describe(UninstallerScan::findFootprint(app));
    // Unset right after the scan so the environment does not leak into later tests in the same
    // process.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(sorted(found), sorted(kept));
}

TEST_F(FootprintTest, NeverListsAProtectedItem)
{
    // A locked prefix: system folders read from a root under /var.
    QTemporaryDir varRoot(QStringLiteral("/var/tmp/brimstack-footprint-XXXXXX"));
    // /var/tmp is used because the system root must lie under /var for its items to count as
    // protected.
    ASSERT_TRUE(varRoot.isValid());
    ASSERT_TRUE(QDir().mkpath(varRoot.path() + QStringLiteral("/Library/Caches/com.example.app")));
    // The system root now points into /var/tmp, so its Caches/com.example.app would be claimed by
    // identifier but must be left out. This test does not reset the variable.
    qputenv("BRIMSTACK_SYSROOT", varRoot.path().toUtf8());
    // A locked root: the Trash, kept here in a searched folder and claimed by its name.
    qputenv("XDG_DATA_HOME", fixture.home().path(QStringLiteral("Library/Caches")).toUtf8());
    // With the app named "Trash", the Trash folder under the data home matches by name, yet it
    // must not be listed.
    homeDir(QStringLiteral("Library/Caches/Trash"));
    app.name = QStringLiteral("Trash");
    // The application's own executable.
    Protection::setOwnBundlePathForTesting(home(QStringLiteral("Library/Caches/com.example.app.locked")));
    const QStringList kept = {
        QStringLiteral("userFile ") + home(QStringLiteral("Library/Caches/com.example.app.kept")),
        QStringLiteral("userFile ") + homeDir(QStringLiteral("Library/Logs/Trash")),
    };

    const QStringList found = describe(UninstallerScan::findFootprint(app));
    // Cleared before asserting so the hook cannot affect other tests.
    Protection::setOwnBundlePathForTesting(QString());
    qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(sorted(found), sorted(kept));
}

// Two distinct raw file names that are not valid UTF-8 would both surface as the same decoded
// name, so listing either could remove the wrong file.
TEST_F(FootprintTest, LeavesOutNamesThatDoNotSurviveDecoding)
{
    // Both decode to "com.example.app.\uFFFD", a name that is neither of them.
    for (const char* raw : {"com.example.app.\xfe", "com.example.app.\xff"}) {
        // The names are built as bytes and created with POSIX open because a QString cannot hold
        // them. O_EXCL fails if the first name had collided with the second.
        const QByteArray path =
            QFile::encodeName(fixture.home().path(QStringLiteral("Library/Preferences/"))) + raw;
        // open does not create directories, so the Preferences folder is made first.
        QDir().mkpath(fixture.home().path(QStringLiteral("Library/Preferences")));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString plist = home(QStringLiteral("Library/Preferences/com.example.app.plist"));

    EXPECT_EQ(describe(UninstallerScan::findFootprint(app)),
              QStringList {QStringLiteral("userFile ") + plist});
}

// Sizes decide the order: the 200,000-byte log comes before the 100,000-byte system cache, and the
// three empty items keep the scan's order (home Caches, home Preferences, then system Logs).
TEST_F(FootprintTest, SortsLargestFirstAndKeepsFindingOrderForEqualSizes)
{
    TestDir& home = fixture.home();
    TestDir& root = fixture.sysroot();
    const QString cache = home.createFile(QStringLiteral("Library/Caches/com.example.app"));
    const QString prefs = home.createFile(QStringLiteral("Library/Preferences/com.example.app.plist"));
    const QString bigLog = home.createFile(QStringLiteral("Library/Logs/com.example.app.log"), 200'000);
    const QString systemLog = root.createFile(QStringLiteral("Library/Logs/com.example.app"));
    const QString systemCache = root.createFile(QStringLiteral("Library/Caches/com.example.app"), 100'000);
    // Allocated size counts disk blocks, so these checks confirm that the filesystem keeps the two
    // sizes strictly ordered and non-zero before the order is judged.
    ASSERT_GT(DirWalk::allocatedSize(bigLog), DirWalk::allocatedSize(systemCache));
    ASSERT_GT(DirWalk::allocatedSize(systemCache), 0);

    const QList<Footprint> items = UninstallerScan::findFootprint(app);

    EXPECT_EQ(describe(items),
              (QStringList {QStringLiteral("userFile ") + bigLog, QStringLiteral("systemFile ") + systemCache,
                            QStringLiteral("userFile ") + cache, QStringLiteral("userFile ") + prefs,
                            QStringLiteral("systemFile ") + systemLog}));
    // Every item must carry its real allocated size, start selected and have its own id; the set
    // size equals the list size only if no id repeats.
    QSet<QUuid> ids;
    for (const Footprint& item : items) {
        EXPECT_EQ(item.size, DirWalk::allocatedSize(item.url));
        EXPECT_TRUE(item.selected);
        ids.insert(item.id);
    }
    EXPECT_EQ(ids.size(), items.size());
}

// The user's folders are removed from without a password: one linked out of the
// home folder lists nothing, one linked within it still does.
TEST_F(FootprintTest, UserFoldersLinkedOutOfTheHomeListNothing)
{
    // A temporary folder outside the fake home, used as the target of the links.
    TestDir outside;
    outside.createFile(QStringLiteral("prefs/com.example.app.plist"));
    outside.createFile(QStringLiteral("agents/com.example.app.agent.plist"));
    // Library must exist before links can be placed inside it.
    homeDir(QStringLiteral("Library"));
    fixture.home().createSymlink(outside.path(QStringLiteral("prefs")), QStringLiteral("Library/Preferences"));
    fixture.home().createSymlink(outside.path(QStringLiteral("agents")), QStringLiteral("Library/LaunchAgents"));
    home(QStringLiteral("moved-logs/com.example.app.log"));
    // Logs links to a folder inside the home, so its log is listed under the link path
    // Library/Logs, not under moved-logs. The outside Preferences and LaunchAgents contribute
    // nothing.
    fixture.home().createSymlink(fixture.home().path(QStringLiteral("moved-logs")), QStringLiteral("Library/Logs"));
    EXPECT_EQ(describe(UninstallerScan::findFootprint(app)),
              QStringList{QStringLiteral("userFile ") + fixture.home().path(QStringLiteral("Library/Logs/com.example.app.log"))});
}

TEST_F(FootprintTest, AnApplicationWithNothingLeftBehindHasAnEmptyFootprint)
{
    // Only a file of another identifier exists, so the scan returns an empty list instead of
    // failing.
    home(QStringLiteral("Library/Preferences/org.unrelated.plist"));
    EXPECT_TRUE(UninstallerScan::findFootprint(app).isEmpty());
}

TEST_F(FootprintTest, AnEmptyIdentifierClaimsNothing)
{
    // Dot-prefixed names are created, and the copy has its identifier cleared; no file in any
    // searched folder may be claimed through the identifier.
    home(QStringLiteral("Library/Preferences/.GlobalPreferences.plist"));
    homeDir(QStringLiteral("Library/Caches/.hidden"));
    AppInfo anonymous = app;
    anonymous.bundleID.clear();
    EXPECT_TRUE(UninstallerScan::findFootprint(anonymous).isEmpty());
}

} // namespace
