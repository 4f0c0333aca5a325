#include "app/FootprintReport.h"

#include "uninstaller/AppFixture.h"
#include "util/FS.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace {

struct ArgumentsCase
{
    QStringList arguments;
    std::optional<QString> path;
};

void PrintTo(const ArgumentsCase& row, std::ostream* os)
{
    *os << row.arguments.join(' ').toStdString();
}

class RequestedPathTest : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(RequestedPathTest, TakesTheArgumentAfterTheFirstSwitch)
{
    EXPECT_EQ(FootprintReport::requestedPath(GetParam().arguments), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RequestedPathTest,
    ::testing::Values(
        ArgumentsCase{{"brimstack"}, std::nullopt},
        ArgumentsCase{{"brimstack", "--footprint"}, std::nullopt},
        ArgumentsCase{{"brimstack", "--Footprint", "/A.app"}, std::nullopt},
        ArgumentsCase{{"brimstack", "--footprint", "/A.app"}, QString("/A.app")},
        ArgumentsCase{{"brimstack", "--footprint", "--shots"}, QString("--shots")},
        ArgumentsCase{{"brimstack", "--footprint", "/A.app", "--footprint", "/B.app"}, QString("/A.app")},
        ArgumentsCase{{"brimstack", "--shots", "out", "--footprint", "/A.app"}, QString("/A.app")},
        ArgumentsCase{{"--footprint", "/A.app"}, QString("/A.app")}));

// Runs the built brimstack with this fixture as home and system root, and without
// any display.
struct RunResult
{
    int exitCode = -1;
    QString output;
};

RunResult runBrimstack(AppFixture& fixture, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME",
                             "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", fixture.home().path());
    environment.insert("BRIMSTACK_SYSROOT", fixture.sysroot().path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(fixture.home().path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(qEnvironmentVariable("BRIMSTACK_BIN"), arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

class FootprintCommandTest : public ::testing::Test
{
protected:
    QString item(const QString& label, const QString& path)
    {
        return "  [" + label + "] " + path + ' ' + formatBytes(FS::allocatedSize(path)) + '\n';
    }

    AppFixture fixture;
};

TEST_F(FootprintCommandTest, PrintsTheWholeReport)
{
    TestDir& home = fixture.home();
    TestDir& root = fixture.sysroot();
    const QString bundle = fixture.createBundle(
        "Applications/Example.app",
        {{"CFBundleIdentifier", "com.example.App"}, {"CFBundleDisplayName", "Example Pro"}},
        PropertyList::Format::Binary);
    const QString helper = "/Library/PrivilegedHelperTools/com.example.app.helper";
    const QString caches = home.createFile("Library/Caches/com.example.app/cache.db", 300'000);
    const QString support = root.createFile("Library/Application Support/Example/data", 120'000);
    root.createFile(helper.mid(1), 60'000);
    const QString userAgent = home.createFile("Library/LaunchAgents/com.example.app.plist",
                                              AppFixture::launchPlist(bundle + "/Contents/MacOS/a"));
    const QString systemAgent = root.createFile("Library/LaunchAgents/org.example.login.plist",
                                                AppFixture::launchPlist(bundle + "/Contents/MacOS/a"));
    const QString daemon = root.createFile("Library/LaunchDaemons/com.example.app.helper.plist",
                                           AppFixture::launchPlist(helper, true));
    const qint64 pid = fixture.runExecutableAt("Applications/Example.app/Contents/MacOS/Example Pro");
    ASSERT_GT(pid, 0);

    const QString expected =
        "App: Example Pro com.example.App writable=true\n"
        + item("Your Library", QFileInfo(caches).path())
        + item("System, password", QFileInfo(support).path())
        + item("System, password", root.path(helper.mid(1)))
        + item("Login agent", userAgent)
        + item("Login agent, password", systemAgent)
        + item("Background service, password", daemon)
        + "  process " + QString::number(pid) + ' ' + userName() + " Example Pro\n";
    const RunResult result = runBrimstack(fixture, {"--footprint", bundle});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, expected);
}

TEST_F(FootprintCommandTest, SkipsWhatIsNoApplication)
{
    fixture.home().createDir("Documents");
    fixture.createBundle("Applications/Safari.app", AppFixture::bundleInfo("com.apple.Safari"));

    const RunResult relative = runBrimstack(fixture, {"--footprint", "Documents/"});
    const RunResult system =
        runBrimstack(fixture, {"--footprint", fixture.sysroot().path("Applications/Safari.app")});

    EXPECT_EQ(relative.exitCode, 0);
    EXPECT_EQ(relative.output, "Not an app or skipped: " + fixture.home().path("Documents") + '\n');
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(system.output,
              "Not an app or skipped: " + fixture.sysroot().path("Applications/Safari.app") + '\n');
}

TEST_F(FootprintCommandTest, RunsBeforeTheCaptureModeAndEndsTheProcess)
{
    const QString bundle =
        fixture.createBundle("Applications/Bare.app", AppFixture::bundleInfo("org.example.bare"));
    const QString shots = fixture.home().path("shots");

    const RunResult result = runBrimstack(fixture, {"--shots", shots, "--footprint", bundle});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "App: Bare org.example.bare writable=true\n");
    EXPECT_FALSE(QFileInfo::exists(shots));
}

TEST_F(FootprintCommandTest, ReportsABundleTheUserCannotWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anything";
    const QString bundle =
        fixture.createBundle("Applications/Locked.app", AppFixture::bundleInfo("org.example.locked"));
    QFile::setPermissions(bundle, QFile::ReadOwner | QFile::ExeOwner);

    const RunResult result = runBrimstack(fixture, {"--footprint", bundle});
    QFile::setPermissions(bundle, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(result.output, "App: Locked org.example.locked writable=false\n");
}

} // namespace
