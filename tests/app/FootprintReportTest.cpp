/*
 * Tests the --footprint command in two ways. requestedPath's argument parsing is checked against a
 * table of argument lists. Then the built brimstack binary is run against an AppFixture home and
 * system root, and its standard output is compared line by line. The report starts with an "App:"
 * line giving the name, the identifier and whether the bundle is writable. One line follows for
 * each leftover, with a bracketed label, the path and the allocated size, and then one line for
 * each running process. runBrimstackUnprivileged repeats a run without root rights, so that file
 * permissions take effect.
 */
#include "app/FootprintReport.h"

#include "BlackBox.h"
#include "platform/files/DirWalk.h"
#include "support/AppImageMaker.h"
#include "support/Forked.h"
#include "support/AppFixture.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// One row of the parsing table, pairing an argument list with the path expected from it, or
// nullopt when none should be found.
struct ArgumentsCase
{
    QStringList arguments;
    std::optional<QString> path;
};

// googletest prints a row with this, so a failing case shows its arguments joined by spaces.
void PrintTo(const ArgumentsCase& row, std::ostream* os)
{
    *os << row.arguments.join(QLatin1Char(' ')).toStdString();
}

class RequestedPathTest : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(RequestedPathTest, TakesTheArgumentAfterTheFirstSwitch)
{
    EXPECT_EQ(FootprintReport::requestedPath(GetParam().arguments), GetParam().path);
}

// From the rows: the switch must match "--footprint" exactly in case. A switch with nothing after
// it gives no path, and the next argument is taken even when it looks like "--shots". Only the
// first switch counts, and the switch is found anywhere in the list, even in the first place.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RequestedPathTest,
    ::testing::Values(
        ArgumentsCase {{QStringLiteral("brimstack")}, std::nullopt},
        ArgumentsCase {{QStringLiteral("brimstack"), QStringLiteral("--footprint")}, std::nullopt},
        ArgumentsCase {{QStringLiteral("brimstack"), QStringLiteral("--Footprint"), QStringLiteral("/A.app")},
                       std::nullopt},
        ArgumentsCase {{QStringLiteral("brimstack"), QStringLiteral("--footprint"), QStringLiteral("/A.app")},
                       QStringLiteral("/A.app")},
        ArgumentsCase {
            {QStringLiteral("brimstack"), QStringLiteral("--footprint"), QStringLiteral("--shots")},
            QStringLiteral("--shots")},
        ArgumentsCase {{QStringLiteral("brimstack"), QStringLiteral("--footprint"), QStringLiteral("/A.app"),
                        QStringLiteral("--footprint"), QStringLiteral("/B.app")},
                       QStringLiteral("/A.app")},
        ArgumentsCase {{QStringLiteral("brimstack"), QStringLiteral("--shots"), QStringLiteral("out"),
                        QStringLiteral("--footprint"), QStringLiteral("/A.app")},
                       QStringLiteral("/A.app")},
        ArgumentsCase {{QStringLiteral("--footprint"), QStringLiteral("/A.app")}, QStringLiteral("/A.app")}));

// Runs the built brimstack with this fixture as home and system root, and without
// any display.
struct RunResult
{
    // A run that timed out, crashed or could not start returns {}, leaving exitCode at -1 and
    // output empty.
    int exitCode = -1;
    QString output;
};

QProcessEnvironment brimstackEnvironment(AppFixture& fixture)
{
    QProcessEnvironment environment = BlackBox::environment(fixture.home());
    // Points the binary at the fixture's system root, so the absolute paths it reports lie under
    // fixture.sysroot().
    environment.insert(QStringLiteral("BRIMSTACK_SYSROOT"), fixture.sysroot().path());
    return environment;
}

RunResult runBrimstack(AppFixture& fixture, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(brimstackEnvironment(fixture));
    // A relative path such as "Documents/" is resolved against this folder, the fixture's home.
    process.setWorkingDirectory(fixture.home().path());
    // Only standard output is read back and compared; standard error passes through to the test's
    // own output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(BlackBox::binary(), arguments);
    // The run may take up to 30 seconds; a timeout or an abnormal exit yields the failed result.
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// The same without root rights (see runUnprivileged), with the fixture handed over to
// the user it runs as; its output goes through a file.
RunResult runBrimstackUnprivileged(AppFixture& fixture, const QStringList& arguments)
{
    handToUnprivileged(fixture.home().path());
    handToUnprivileged(fixture.sysroot().path());
    // The child writes its standard output into this file, kept in a folder apart from the
    // fixture.
    TestDir outputFolder;
    QFile output(outputFolder.path(QStringLiteral("output.txt")));
    if (!output.open(QIODevice::WriteOnly))
        return {};

    // Everything exec needs is made before the fork.
    QByteArrayList argumentBytes{QFile::encodeName(BlackBox::binary())};
    // argv[0] is the binary's encoded path, followed by the arguments as UTF-8.
    for (const QString& argument : arguments)
        argumentBytes.append(argument.toUtf8());
    QByteArrayList environmentBytes;
    // toStringList gives "NAME=value" entries, which is the form execve expects in envp.
    for (const QString& entry : brimstackEnvironment(fixture).toStringList())
        environmentBytes.append(entry.toUtf8());
    // Builds the null-terminated pointer arrays that execve takes. The pointers point into the
    // byte lists, so those lists must outlive argv and envp, which they do as locals of this
    // function.
    const auto pointers = [](QByteArrayList& list) {
        std::vector<char*> result;
        for (QByteArray& bytes : list)
            result.push_back(bytes.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(argumentBytes);
    std::vector<char*> envp = pointers(environmentBytes);
    const QByteArray workingFolder = QFile::encodeName(fixture.home().path());

    const int status = runUnprivileged([&] {
        // In the child, stdout is redirected to the output file and the working folder is set to
        // home, as runBrimstack does. A failure of either step returns 126.
        if (::dup2(output.handle(), STDOUT_FILENO) < 0 || ::chdir(workingFolder.constData()) != 0)
            return 126;
        ::execve(argv[0], argv.data(), envp.data());
        // execve replaces the child and returns only when it fails, so 127 marks a binary that
        // could not be executed.
        return 127;
    });
    // The parent's handle is closed, and the whole file is then read back by its name.
    output.close();
    return {status, QString::fromUtf8(TestDir::readAll(output.fileName()))};
}

QString userName()
{
    // The process line names the user who owns the process, which here is the test's effective
    // user; the name is empty if the password database has no entry for that user.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

class FootprintCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { SKIP_WITHOUT_BRIMSTACK(); }

    QString item(const QString& label, const QString& path)
    {
        // Builds one expected report line: two spaces, the label in brackets, the path, and its
        // size on disk formatted by formatBytes. DirWalk::allocatedSize counts allocated space, so
        // a 300'000-byte file is expected at its allocated size, not at its byte length.
        return QStringLiteral("  [") + label + QStringLiteral("] ") + path + QLatin1Char(' ')
               + formatBytes(DirWalk::allocatedSize(path)) + QLatin1Char('\n');
    }

    AppFixture fixture;
};

TEST_F(FootprintCommandTest, PrintsTheWholeReport)
{
    TestDir& home = fixture.home();
    TestDir& root = fixture.sysroot();
    const QString bundle =
        fixture.createBundle(QStringLiteral("Applications/Example.app"),
                             {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.App")},
                              {QStringLiteral("CFBundleDisplayName"), QStringLiteral("Example Pro")}},
                             PropertyList::Format::Binary);
    // The helper's path as the report should see it. It is created under the system root with the
    // leading '/' dropped, and expected as root.path(helper.mid(1)).
    const QString helper = QStringLiteral("/Library/PrivilegedHelperTools/com.example.app.helper");
    const QString caches =
        home.createFile(QStringLiteral("Library/Caches/com.example.app/cache.db"), 300'000);
    const QString support =
        root.createFile(QStringLiteral("Library/Application Support/Example/data"), 120'000);
    root.createFile(helper.mid(1), 60'000);
    const QString userAgent =
        home.createFile(QStringLiteral("Library/LaunchAgents/com.example.app.plist"),
                        AppFixture::launchPlist(bundle + QStringLiteral("/Contents/MacOS/a")));
    const QString systemAgent =
        root.createFile(QStringLiteral("Library/LaunchAgents/org.example.login.plist"),
                        AppFixture::launchPlist(bundle + QStringLiteral("/Contents/MacOS/a")));
    const QString daemon =
        root.createFile(QStringLiteral("Library/LaunchDaemons/com.example.app.helper.plist"),
                        AppFixture::launchPlist(helper, true));
    const qint64 pid =
        fixture.runExecutableAt(QStringLiteral("Applications/Example.app/Contents/MacOS/Example Pro"));
    ASSERT_GT(pid, 0);

    // The expected order is the user's data, then the system files, then the user agent, system
    // agent and daemon, then the process. The caches folder is listed as a folder, not as
    // cache.db. It is expected even though it is named com.example.app while the bundle's
    // identifier is com.example.App. The name shown is CFBundleDisplayName.
    const QString expected = QStringLiteral("App: Example Pro com.example.App writable=true\n")
                             + item(QStringLiteral("Your Library"), QFileInfo(caches).path())
                             + item(QStringLiteral("System, password"), QFileInfo(support).path())
                             + item(QStringLiteral("System, password"), root.path(helper.mid(1)))
                             + item(QStringLiteral("Login agent"), userAgent)
                             + item(QStringLiteral("Login agent, password"), systemAgent)
                             + item(QStringLiteral("Background service, password"), daemon)
                             + QStringLiteral("  process ") + QString::number(pid) + QLatin1Char(' ')
                             + userName() + QStringLiteral(" Example Pro\n");
    const RunResult result = runBrimstack(fixture, {QStringLiteral("--footprint"), bundle});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, expected);
}

// An AppImage is reported like a bundle: its leftovers in the XDG folders, its
// desktop entry and autostart entry, and the process it started. The report is a
// command-line output and keeps its words: "Your Library" for what the Uninstaller's
// screen calls "Your app data".
TEST_F(FootprintCommandTest, ReportsAnAppImage)
{
    TestDir& home = fixture.home();
    const QString app = AppImageMaker::app(home, QStringLiteral("Applications/Foo.AppImage"), QStringLiteral("org.example.Foo"),
                                           QStringLiteral("Foo Tool"), QStringLiteral("2.0"));
    const QString settings = home.createFile(QStringLiteral(".config/org.example.Foo/settings.ini"), 300'000);
    const QString entry = home.createFile(QStringLiteral(".local/share/applications/foo.desktop"),
                                          "[Desktop Entry]\nExec=" + app.toUtf8() + " %U\n");
    const QString autostart = home.createFile(QStringLiteral(".config/autostart/foo.desktop"),
                                              "[Desktop Entry]\nExec=" + app.toUtf8() + "\n");
    QProcess running;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Setting APPIMAGE on an unrelated sleep process is enough for the report to count the process
    // as the AppImage's; the process line then names it "sleep".
    environment.insert(QStringLiteral("APPIMAGE"), app);
    running.setProcessEnvironment(environment);
    running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 pid = running.processId();

    const RunResult result = runBrimstack(fixture, {QStringLiteral("--footprint"), app});
    // The sleep is stopped only after brimstack has finished, so the process is still running
    // while the report is made.
    running.kill();
    running.waitForFinished();

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, QStringLiteral("App: Foo Tool org.example.Foo writable=true\n")
                                 + item(QStringLiteral("Your Library"), QFileInfo(settings).path())
                                 + item(QStringLiteral("Your Library"), entry)
                                 + item(QStringLiteral("Login agent"), autostart) + QStringLiteral("  process ")
                                 + QString::number(pid) + u' ' + userName() + QStringLiteral(" sleep\n"));
}

// A damaged AppImage has a name (its file's) but no identifier: the line leaves
// out what is unknown instead of printing a double blank.
TEST_F(FootprintCommandTest, ADamagedAppImageLeavesOutItsUnknownIdentifier)
{
    const QString broken = fixture.home().createFile(QStringLiteral("Applications/Broken.AppImage"),
                                                     AppImageMaker::elfHeader(2) + QByteArray(512, 'x'));
    const RunResult result = runBrimstack(fixture, {QStringLiteral("--footprint"), broken});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("App: Broken writable=true\n"))) << result.output.toStdString();
}

TEST_F(FootprintCommandTest, SkipsWhatIsNoApplication)
{
    fixture.home().createDir(QStringLiteral("Documents"));
    fixture.createBundle(QStringLiteral("Applications/Safari.app"),
                         AppFixture::bundleInfo(QStringLiteral("com.apple.Safari")));

    const RunResult relative =
        runBrimstack(fixture, {QStringLiteral("--footprint"), QStringLiteral("Documents/")});
    const RunResult system =
        runBrimstack(fixture, {QStringLiteral("--footprint"),
                               fixture.sysroot().path(QStringLiteral("Applications/Safari.app"))});

    EXPECT_EQ(relative.exitCode, 0);
    // "Documents/" is resolved against home and printed without the trailing slash. The
    // system-root Safari bundle gets the same skip line, and both runs still exit with 0.
    EXPECT_EQ(relative.output, QStringLiteral("Not an app or skipped: ")
                                   + fixture.home().path(QStringLiteral("Documents")) + QLatin1Char('\n'));
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(system.output, QStringLiteral("Not an app or skipped: ")
                                 + fixture.sysroot().path(QStringLiteral("Applications/Safari.app"))
                                 + QLatin1Char('\n'));
}

TEST_F(FootprintCommandTest, RunsBeforeTheCaptureModeAndEndsTheProcess)
{
    const QString bundle = fixture.createBundle(QStringLiteral("Applications/Bare.app"),
                                                AppFixture::bundleInfo(QStringLiteral("org.example.bare")));
    const QString shots = fixture.home().path(QStringLiteral("shots"));

    const RunResult result =
        runBrimstack(fixture, {QStringLiteral("--shots"), shots, QStringLiteral("--footprint"), bundle});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, QStringLiteral("App: Bare org.example.bare writable=true\n"));
    // With --footprint present, the report is printed and the process exits without ever creating
    // the shots folder, even though --shots comes first.
    EXPECT_FALSE(QFileInfo::exists(shots));
}

TEST_F(FootprintCommandTest, ReportsABundleTheUserCannotWrite)
{
    const QString bundle = fixture.createBundle(QStringLiteral("Applications/Locked.app"),
                                                AppFixture::bundleInfo(QStringLiteral("org.example.locked")));
    const QString open = fixture.createBundle(QStringLiteral("Applications/Open.app"),
                                              AppFixture::bundleInfo(QStringLiteral("org.example.open")));
    // The bundle keeps only read and execute rights for its owner. This can only show up as
    // writable=false in an unprivileged run.
    QFile::setPermissions(bundle, QFile::ReadOwner | QFile::ExeOwner);

    const RunResult locked = runBrimstackUnprivileged(fixture, {QStringLiteral("--footprint"), bundle});
    const RunResult writable = runBrimstackUnprivileged(fixture, {QStringLiteral("--footprint"), open});
    // Write permission is put back right after both runs, before anything is checked.
    QFile::setPermissions(bundle, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(locked.exitCode, 0);
    EXPECT_EQ(locked.output, QStringLiteral("App: Locked org.example.locked writable=false\n"));
    EXPECT_EQ(writable.output, QStringLiteral("App: Open org.example.open writable=true\n"));
}

} // namespace
