/*
 * Runs the built brimstack binary as a child process with command-line switches and checks its
 * exit code, standard output and standard error. runWithSwitches gives each run a fresh TestDir as
 * home and working directory, with the environment BlackBox builds for it, and collects the result
 * in a SwitchRun. Each test skips when the binary is absent, then loops over argument lists, each
 * under a scoped trace.
 */
#include "BlackBox.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

struct SwitchRun
{
    // Starts at -1 so a run that timed out or crashed, which returns a default SwitchRun, fails
    // every exitCode == 0 check.
    int exitCode = -1;
    QString output;
    QString errors;
};

// The built brimstack with no display, as from a terminal without a desktop.
SwitchRun runWithSwitches(const QStringList& arguments)
{
    TestDir home;
    QProcess process;
    process.setProcessEnvironment(BlackBox::environment(home));
    process.setWorkingDirectory(home.path());
    process.start(BlackBox::binary(), arguments);
    // Waits at most 30 seconds; a timeout or an abnormal exit gives the default SwitchRun with
    // empty output.
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The switches every Linux program answers print and leave, with no display.
TEST(CommandLineTest, HelpAndVersionPrintAndExitWithoutADisplay)
{
    SKIP_WITHOUT_BRIMSTACK();
    // help is true wherever --help or -h appears, even after --version or after another switch and
    // its value; version alone, even after a stray word, prints the version.
    const struct
    {
        QStringList arguments;
        bool help;
    } cases[] = {
        {{QStringLiteral("--help")}, true},
        {{QStringLiteral("-h")}, true},
        {{QStringLiteral("--shots"), QStringLiteral("out"), QStringLiteral("--help")}, true},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, true},
        {{QStringLiteral("--version")}, false},
        {{QStringLiteral("other"), QStringLiteral("--version")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const SwitchRun run = runWithSwitches(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        if (c.help) {
            EXPECT_TRUE(run.output.startsWith(QStringLiteral("Usage: brimstack "))) << run.output.toStdString();
            for (const QString& part : {QStringLiteral("Brimstack keeps a desktop tidy"),
                                        QStringLiteral("--footprint PATH"), QStringLiteral("--shots FOLDER"),
                                        QStringLiteral("--layer"), QStringLiteral("README.md\n")})
                EXPECT_TRUE(run.output.contains(part)) << part.toStdString();
        } else {
            // The whole output must be one line, such as "Brimstack 1.4\n", with nothing before or
            // after it.
            EXPECT_TRUE(run.output.contains(QRegularExpression(QStringLiteral("^Brimstack [0-9]+\\.[0-9]+[^\n]*\n$"))))
                << run.output.toStdString();
        }
    }
}

// "--footprint" still goes first and takes whatever follows it as the path.
TEST(CommandLineTest, TheFootprintReportStillGoesFirst)
{
    SKIP_WITHOUT_BRIMSTACK();
    // In both lists --footprint wins: over --help after its path, and over an earlier --version,
    // taking "--help" itself as the path.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--footprint"), QStringLiteral("/nowhere/Gone.AppImage"), QStringLiteral("--help")},
          QStringList{QStringLiteral("--version"), QStringLiteral("--footprint"), QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const SwitchRun run = runWithSwitches(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.startsWith(QStringLiteral("Not an app or skipped: "))) << run.output.toStdString();
    }
}

} // namespace
