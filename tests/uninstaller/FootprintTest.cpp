#include "uninstaller/UninstallerModel.h"

#include "AppFixture.h"
#include "removal/Protection.h"
#include "util/FS.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = Footprint::Kind;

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

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// Example.app, "com.example.App", named "Example Tool" (file name "Example").
class FootprintTest : public ::testing::Test
{
protected:
    FootprintTest()
    {
        bundle = fixture.createBundle("Applications/Example.app",
                                      AppFixture::bundleInfo("com.example.App", "Example Tool"));
        app = *UninstallerModel::info(bundle);
    }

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

TEST_F(FootprintTest, ClaimsByIdentifierNameAndGroupContainer)
{
    const QStringList expected = {
        "userFile " + home("Library/Preferences/com.example.app.plist"),
        "userFile " + home("Library/Preferences/ByHost/com.example.App.0123.plist"),
        "userFile " + homeDir("Library/Application Support/Example"),
        "userFile " + homeDir("Library/Caches/example tool"),
        "userFile " + homeDir("Library/Logs/Example"),
        "userFile " + homeDir("Library/Containers/com.example.app"),
        "userFile " + homeDir("Library/Group Containers/ABCDE12345.com.example.app"),
        "userFile " + homeDir("Library/Saved Application State/com.example.app.savedState"),
        "userFile " + home("Library/Cookies/com.example.app.binarycookies"),
        "systemFile " + fixture.sysroot().createDir("Library/Application Support/Example Tool"),
        "systemFile " + system("Library/Logs/example"),
        "systemFile " + system("Library/Caches/com.example.app"),
        "systemFile " + system("Library/Preferences/com.example.app.plist"),
    };
    // Near misses that stay where they are.
    home("Library/Preferences/com.example.application.plist");
    home("Library/Logs/Example.log");
    homeDir("Library/Containers/Example");
    homeDir("Library/Caches/ABCDE12345.com.example.app");
    homeDir("Library/Elsewhere/com.example.app");
    system("Library/Caches/Example");
    system("Library/Preferences/Example");
    system("Library/Group Containers/ABCDE12345.com.example.app");

    EXPECT_EQ(sorted(describe(UninstallerModel::findFootprint(app))), sorted(expected));
}

TEST_F(FootprintTest, ClaimsLaunchdItemsByIdentifierOrProgramInsideTheBundle)
{
    TestDir& root = fixture.sysroot();
    const QString agents = "Library/LaunchAgents/";
    const QStringList expected = {
        "userAgent " + fixture.home().createFile(agents + "com.example.app.agent.plist",
                                                 AppFixture::launchPlist("/usr/bin/true")),
        "userAgent " + fixture.home().createFile(agents + "org.unrelated.plist",
                                                 AppFixture::launchPlist(bundle + "/Contents/MacOS/Agent")),
        "systemAgent " + root.createFile(agents + "net.other.updater.plist",
                                         AppFixture::launchPlist(bundle + "/Contents/MacOS/Up", true)),
        "daemon " + root.createFile("Library/LaunchDaemons/com.example.app.daemon.plist",
                                    QByteArray("unreadable")),
    };
    // Not a plist by name, a sibling bundle, and a path that only passes through the bundle.
    fixture.home().createFile(agents + "com.example.app.sync", AppFixture::launchPlist("/x"));
    root.createFile(agents + "net.other.sibling.plist",
                    AppFixture::launchPlist(root.path("Applications/Example.app2/Contents/MacOS/x")));
    root.createFile(agents + "net.other.escape.plist",
                    AppFixture::launchPlist(bundle + "/../Other.app/Contents/MacOS/x"));
    root.createFile("Library/LaunchDaemons/com.example.app.daemon", AppFixture::launchPlist("/x"));

    EXPECT_EQ(sorted(describe(UninstallerModel::findFootprint(app))), sorted(expected));
}

TEST_F(FootprintTest, AdmitsOnlyRegularHelpersDirectlyInTheHelperFolder)
{
    TestDir& root = fixture.sysroot();
    const QString daemons = "Library/LaunchDaemons/";
    const QString helpers = "/Library/PrivilegedHelperTools/";
    root.createFile("usr/bin/tool", 10);
    root.createFile("Library/PrivilegedHelperTools/sub/tool", 10);
    root.createSymlink(root.path("usr/bin/tool"), "Library/PrivilegedHelperTools/linktool");
    const QString named = root.createFile("Library/PrivilegedHelperTools/ExampleHelper", 10);
    const QString byId = root.createFile("Library/PrivilegedHelperTools/com.example.app.helper", 10);

    QStringList expected;
    const auto daemon = [&](const QString& name, const QString& program) {
        expected.append("daemon " + root.createFile(daemons + name, AppFixture::launchPlist(program, true)));
    };
    daemon("com.example.app.escape.plist", helpers + "../../usr/bin/tool");
    daemon("com.example.app.nested.plist", helpers + "sub/tool");
    daemon("com.example.app.link.plist", helpers + "linktool");
    daemon("com.example.app.named.plist", helpers + "./ExampleHelper");
    daemon("com.example.app.helper.plist", helpers + "com.example.app.helper");
    daemon("com.example.app.again.plist", helpers + "com.example.app.helper");
    // A daemon that does not belong names a helper: the helper is not claimed either.
    root.createFile(daemons + "org.other.plist",
                    AppFixture::launchPlist(helpers + "OtherHelper", true));
    root.createFile("Library/PrivilegedHelperTools/OtherHelper", 10);
    expected.append("systemFile " + named);
    expected.append("systemFile " + byId);

    const QStringList found = describe(UninstallerModel::findFootprint(app));
    EXPECT_EQ(found.count("systemFile " + byId), 1);
    EXPECT_EQ(sorted(found), sorted(expected));
}

TEST_F(FootprintTest, NeverListsAProtectedItem)
{
    // A locked prefix: system folders read from a root under /var.
    QTemporaryDir varRoot(QStringLiteral("/var/tmp/brimstack-footprint-XXXXXX"));
    ASSERT_TRUE(varRoot.isValid());
    ASSERT_TRUE(QDir().mkpath(varRoot.path() + "/Library/Caches/com.example.app"));
    qputenv("BRIMSTACK_SYSROOT", varRoot.path().toUtf8());
    // A locked root: the Trash, kept here in a searched folder and claimed by its name.
    qputenv("XDG_DATA_HOME", fixture.home().path("Library/Caches").toUtf8());
    homeDir("Library/Caches/Trash");
    app.name = "Trash";
    // The application's own executable.
    Protection::setOwnBundlePathForTesting(home("Library/Caches/com.example.app.locked"));
    const QStringList kept = {
        "userFile " + home("Library/Caches/com.example.app.kept"),
        "userFile " + homeDir("Library/Logs/Trash"),
    };

    const QStringList found = describe(UninstallerModel::findFootprint(app));
    Protection::setOwnBundlePathForTesting(QString());
    qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(sorted(found), sorted(kept));
}

TEST_F(FootprintTest, LeavesOutNamesThatDoNotSurviveDecoding)
{
    // Both decode to "com.example.app.\uFFFD", a name that is neither of them.
    for (const char* raw : {"com.example.app.\xfe", "com.example.app.\xff"}) {
        const QByteArray path = QFile::encodeName(fixture.home().path("Library/Preferences/")) + raw;
        QDir().mkpath(fixture.home().path("Library/Preferences"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString plist = home("Library/Preferences/com.example.app.plist");

    EXPECT_EQ(describe(UninstallerModel::findFootprint(app)), QStringList{"userFile " + plist});
}

TEST_F(FootprintTest, SortsLargestFirstAndKeepsFindingOrderForEqualSizes)
{
    TestDir& home = fixture.home();
    TestDir& root = fixture.sysroot();
    const QString cache = home.createFile("Library/Caches/com.example.app");
    const QString prefs = home.createFile("Library/Preferences/com.example.app.plist");
    const QString bigLog = home.createFile("Library/Logs/com.example.app.log", 200'000);
    const QString systemLog = root.createFile("Library/Logs/com.example.app");
    const QString systemCache = root.createFile("Library/Caches/com.example.app", 100'000);
    ASSERT_GT(FS::allocatedSize(bigLog), FS::allocatedSize(systemCache));
    ASSERT_GT(FS::allocatedSize(systemCache), 0);

    const QList<Footprint> items = UninstallerModel::findFootprint(app);

    EXPECT_EQ(describe(items), (QStringList{"userFile " + bigLog, "systemFile " + systemCache,
                                            "userFile " + cache, "userFile " + prefs,
                                            "systemFile " + systemLog}));
    QSet<QUuid> ids;
    for (const Footprint& item : items) {
        EXPECT_EQ(item.size, FS::allocatedSize(item.url));
        EXPECT_TRUE(item.selected);
        ids.insert(item.id);
    }
    EXPECT_EQ(ids.size(), items.size());
}

TEST_F(FootprintTest, AnApplicationWithNothingLeftBehindHasAnEmptyFootprint)
{
    home("Library/Preferences/org.unrelated.plist");
    EXPECT_TRUE(UninstallerModel::findFootprint(app).isEmpty());
}

TEST_F(FootprintTest, AnEmptyIdentifierClaimsNothing)
{
    home("Library/Preferences/.GlobalPreferences.plist");
    homeDir("Library/Caches/.hidden");
    AppInfo anonymous = app;
    anonymous.bundleID.clear();
    EXPECT_TRUE(UninstallerModel::findFootprint(anonymous).isEmpty());
}

} // namespace
