/*
 * Exercises ToolRunner::run and ToolRunner::runPlain by running small /bin/sh scripts and a few
 * system tools. The tests check how a run's Result separates an exit code from a signal, which
 * streams it keeps, and that arguments and environment arrive exactly as given. They also cover
 * failed starts, process groups, UTF-8 decoding across reads, line callbacks, time-outs that
 * escalate from SIGTERM to SIGKILL, stops, descendants holding the output open, and the output
 * cap. Tests that need a child's pid have the script write it to a file in a TestDir, which
 * readPid polls until the file has content.
 */
#include "platform/processes/ToolRunner.h"

#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const QString kSh = QStringLiteral("/bin/sh");

// The whole script is one argument after -c, so sh and not ToolRunner interprets it; scripts that
// must be cut short pass their own shorter time-out.
ToolRunner::Command shell(const QString& script, ToolRunner::Timeout timeout = ToolRunner::Timeout::after(30s))
{
    return {.program = kSh, .arguments = {QStringLiteral("-c"), script}, .timeout = timeout};
}

// Merging lets a test read standard error in the order the script wrote it, interleaved with
// standard output.
ToolRunner::Command merged(const QString& script)
{
    ToolRunner::Command command = shell(script);
    command.channels = ToolRunner::Channels::Merged;
    return command;
}

// Whether the process is gone (or only a zombie waiting for a parent to reap it).
bool isGone(pid_t pid)
{
    // A missing /proc entry means no process has this pid, which counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may itself hold ')', hence the last one; the state letter
    // sits two bytes on, e.g. "1234 (sleep) S" has ')' at 11 and 'S' at 13.
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) == "Z";
}

pid_t readPid(const QString& file)
{
    QFile f(file);
    // The script writes the file while the run goes on, so the test waits for content; a timeout
    // or failed open gives -1, and unreadable content gives 0 from toInt, both rejected by the
    // callers' ASSERT_GT.
    if (!QTest::qWaitFor([&] { return f.exists() && f.size() > 0; }, kPatienceMs) || !f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<pid_t>(f.readAll().trimmed().toInt());
}

struct StatusCase
{
    const char* label;
    QString script;
    ToolRunner::Channels channels;
    // Empty exitCode or signal means the case expects none of that kind.
    std::optional<int> exitCode;
    std::optional<int> signal;
    QString output;
};

// Makes a failing case print its label instead of raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.label;
}

class ToolRunnerStatus : public ::testing::TestWithParam<StatusCase>
{
};

// Every case must start and end on its own, with neither the time-out nor a stop involved.
TEST_P(ToolRunnerStatus, TellsExitFromSignalAndGivesTheChosenStreams)
{
    const StatusCase& c = GetParam();
    ToolRunner::Command command = shell(c.script);
    command.channels = c.channels;
    const ToolRunner::Result result = ToolRunner::run(command);
    EXPECT_TRUE(result.started());
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.output, c.output);
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.stopped);
}

using enum ToolRunner::Channels;

// The name generator uses each label as the test name, so labels must be unique identifiers; "cat"
// returns at once only because its input is the null device, and \377 is no UTF-8 byte, so it
// becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(Tools, ToolRunnerStatus, ::testing::Values(
    StatusCase{"ExitsAtOnceWithoutOutput", QStringLiteral("exit 0"), StdoutOnly, 0, {}, {}},
    StatusCase{"ExitStatus", QStringLiteral("printf partial; exit 3"), StdoutOnly, 3, {}, QStringLiteral("partial")},
    StatusCase{"CaptureDropsStandardError", QStringLiteral("echo out; echo err >&2"), StdoutOnly, 0, {}, QStringLiteral("out\n")},
    StatusCase{"MergedKeepsTheOrderWritten", QStringLiteral("echo one; echo two >&2; echo three"), Merged, 0, {},
               QStringLiteral("one\ntwo\nthree\n")},
    StatusCase{"SeparateKeepsOnlyTheOutput", QStringLiteral("echo out; echo err >&2"), Separate, 0, {}, QStringLiteral("out\n")},
    StatusCase{"SignalIsNoExitCode", QStringLiteral("kill -SEGV $$"), StdoutOnly, {}, SIGSEGV, {}},
    // An exit code of 128 + n is an exit code like any other, not a signal.
    StatusCase{"ShellStyleCodeIsAnExit", QStringLiteral("exit 143"), StdoutOnly, 143, {}, {}},
    StatusCase{"InputIsTheNullDevice", QStringLiteral("cat; echo end"), StdoutOnly, 0, {}, QStringLiteral("end\n")},
    StatusCase{"InvalidUtf8Replaced", QStringLiteral("printf 'ok\\377end'"), StdoutOnly, 0, {}, QStringLiteral(u"ok\uFFFDend")}),
    [](const ::testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.label); });

TEST(ToolRunner, ArgumentsAndEnvironmentAreExactlyWhatWasGiven)
{
    // The given environment replaces the inherited one: env prints ONLY_THIS alone, with its
    // space, semicolon and dollar sign untouched.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ONLY_THIS"), QStringLiteral("a b;$x"));
    const ToolRunner::Result result = ToolRunner::run({
        .program = QStringLiteral("/usr/bin/env"),
        .arguments = {},
        .timeout = ToolRunner::Timeout::after(30s),
        .channels = Merged,
        .environment = environment,
    });
    EXPECT_EQ(result.output, QStringLiteral("ONLY_THIS=a b;$x\n"));

    // Quotes, spaces and $HOME come back literally, so no shell expands the arguments on the way.
    const ToolRunner::Result printed = ToolRunner::run({
        .program = QStringLiteral("/usr/bin/printf"),
        .arguments = {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("c'd"), QStringLiteral("$HOME")},
        .timeout = ToolRunner::Timeout::after(30s),
    });
    EXPECT_EQ(printed.output, QStringLiteral("a b|c'd|$HOME|"));
}

TEST(ToolRunner, ToolThatCannotStart)
{
    // A path that does not exist yields neither an exit code nor a signal, a reportedStatus of -1,
    // and a one-line failure text.
    const ToolRunner::Result result = ToolRunner::run({.program = QStringLiteral("/nonexistent/tool")});
    EXPECT_FALSE(result.started());
    EXPECT_FALSE(result.exitCode || result.signal);
    EXPECT_EQ(result.reportedStatus(), -1);
    EXPECT_FALSE(result.failure.contains(u'\n'));

    // A bare name is a file in the working folder, never one found through PATH.
    TestDir empty;
    const QString saved = QDir::currentPath();
    // If this assertion fails, the current folder was never changed; otherwise it is restored
    // before any expectation can end the test.
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    const ToolRunner::Result bare = ToolRunner::run({.program = QStringLiteral("sh")});
    QDir::setCurrent(saved);
    EXPECT_FALSE(bare.started());
}

TEST(ToolRunner, ToolLeadsAProcessGroupOfItsOwn)
{
    // The fifth field of /proc/<pid>/stat is the process group; it equals the shell's own pid and
    // differs from the test's group.
    const ToolRunner::Result result = ToolRunner::run(shell(QStringLiteral("echo $$; cut -d' ' -f5 /proc/$$/stat")));
    const QStringList ids = result.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_NE(ids[1].toInt(), ::getpgrp());
}

// The first half of "€" is written, then the rest only once the first output has
// been handed over, so the character is certainly split between two reads.
TEST(ToolRunner, CharacterSplitAcrossTwoReadsStaysWhole)
{
    TestDir dir;
    // The script writes "A" and \342, the first byte of "€", then waits for the go file that
    // onOutput creates on the first chunk, and only then writes \202\254 and "B".
    const QString go = dir.path(QStringLiteral("go"));
    ToolRunner::Command command = merged(
        QStringLiteral("printf 'A\\342'; while [ ! -e '%1' ]; do sleep 0.01; done; printf '\\202\\254B'").arg(go));
    QStringList chunks;
    command.onOutput = [&](const QString& chunk) {
        chunks << chunk;
        QFile(go).open(QIODevice::WriteOnly);
    };
    const ToolRunner::Result result = ToolRunner::run(command);
    EXPECT_EQ(result.output, QStringLiteral(u"A€B"));
    EXPECT_EQ(chunks, (QStringList{QStringLiteral("A"), QStringLiteral(u"€B")}));
}

TEST(ToolRunner, LinesComeWholeWithoutTheirBreaks)
{
    // Both \r\n and \n end a line, "tw" and "o" join across two printf calls, the blank line comes
    // as an empty string, and "last", which has no break, is still delivered.
    ToolRunner::Command command = merged(QStringLiteral("printf 'one\\r\\ntw'; printf 'o\\n\\nlast'"));
    // With keepOutput off, lines reach only onLine and the Result's output stays empty.
    command.keepOutput = false;
    QStringList lines;
    command.onLine = [&](const QString& line) { lines << line; };
    const ToolRunner::Result result = ToolRunner::run(command);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("last")}));
    EXPECT_TRUE(result.output.isEmpty());
}

TEST(ToolRunner, TimeOutTerminatesTheGroup)
{
    // sh ends on the SIGTERM sent after 2 s, so reportedStatus is that signal number, not an exit
    // code.
    const ToolRunner::Result result = ToolRunner::run(
        shell(QStringLiteral("echo started; sleep 30"), ToolRunner::Timeout::after(2s)));
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_FALSE(result.exitCode);
    EXPECT_EQ(result.reportedStatus(), SIGTERM);
    EXPECT_EQ(result.output, QStringLiteral("started\n"));
    EXPECT_FALSE(result.succeeded());
}

// The tool and its child both ignore SIGTERM (an ignored signal stays ignored
// across exec); SIGKILL to the group ends both.
TEST(ToolRunner, KillsAGroupThatIgnoresTerminate)
{
    TestDir dir;
    const QString pidFile = dir.path(QStringLiteral("grandchild"));
    // trap '' TERM makes the shell ignore SIGTERM and the background sleep inherits that; $! is
    // the sleep's pid, which must be gone once SIGKILL has reached the group.
    const ToolRunner::Result result = ToolRunner::run(shell(
        QStringLiteral("trap '' TERM; sleep 60 & echo $! > '%1'; echo waiting; wait").arg(pidFile),
        ToolRunner::Timeout::after(2s)));
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.output, QStringLiteral("waiting\n"));
    const pid_t grandchild = readPid(pidFile);
    ASSERT_GT(grandchild, 0);
    // A zombie counts as gone, since isGone treats state Z like a missing process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isGone(grandchild); }, kPatienceMs));
}

TEST(ToolRunner, StopFromAnotherThreadEndsTheRun)
{
    auto stop = std::make_shared<ToolStop>();
    ToolRunner::Command command = merged(QStringLiteral("echo ready; sleep 30"));
    command.stop = stop;
    std::thread stopper;
    // The stop is requested only after the "ready" line, so the tool has certainly started; the
    // thread must be joined before it is destroyed, or std::terminate runs.
    command.onLine = [&](const QString&) { stopper = std::thread([stop] { stop->request(); }); };
    const ToolRunner::Result result = ToolRunner::run(command);
    ASSERT_TRUE(stopper.joinable());
    stopper.join();
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(result.output, QStringLiteral("ready\n"));
}

TEST(ToolRunner, StopAskedBeforeTheStartStartsNothing)
{
    TestDir dir;
    const QString marker = dir.path(QStringLiteral("ran"));
    ToolRunner::Command command = shell(QStringLiteral("touch '%1'").arg(marker));
    command.stop = std::make_shared<ToolStop>();
    // The stop is requested before run is called, so the tool is never started and the marker file
    // is never created.
    command.stop->request();
    const ToolRunner::Result result = ToolRunner::run(command);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.started());
    EXPECT_FALSE(QFile::exists(marker));
}

// A descendant that keeps the output open does not keep the run waiting: the run
// returns after the output grace with what was read, and leaves the descendant be.
TEST(ToolRunner, DescendantHoldingTheOutputDoesNotHoldTheRun)
{
    TestDir dir;
    const QString pidFile = dir.path(QStringLiteral("descendant"));
    // The background sleep inherits standard output and keeps it open after the shell exits; the
    // test kills it at the end so it does not outlive the run.
    const ToolRunner::Result result = ToolRunner::run(
        shell(QStringLiteral("sleep 60 & echo $! > '%1'; echo done").arg(pidFile)));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, QStringLiteral("done\n"));
    const pid_t descendant = readPid(pidFile);
    ASSERT_GT(descendant, 0);
    EXPECT_FALSE(isGone(descendant));
    ::kill(descendant, SIGKILL);
}

TEST(ToolRunner, SeparateChannelsKeepStandardErrorApart)
{
    // Standard error is decoded as UTF-8 too: \303\251 is "é".
    ToolRunner::Command command = shell(QStringLiteral("echo one; echo oops >&2; printf 'caf\\303\\251' >&2; exit 2"));
    command.channels = Separate;
    const ToolRunner::Result result = ToolRunner::run(command);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, QStringLiteral("one\n"));
    EXPECT_EQ(result.errors, QStringLiteral(u"oops\ncafé"));
}

TEST(ToolRunner, EveryRunHasATimeOut)
{
    // A Command built without a timeout gets the standard limit, which is positive.
    const ToolRunner::Command command{.program = kSh};
    EXPECT_EQ(command.timeout.limit(), ToolRunner::Timeout::standard().limit());
    EXPECT_GT(command.timeout.limit(), 0ms);
}

// Output past the cap ends the tool at once (not at its time-out) and the run reads
// as unreadable: nothing kept, no success. The cap covers standard error and a line
// gathered for `onLine` too; output under it is whole.
TEST(ToolRunner, OutputPastTheCapEndsTheRunAsUnreadable)
{
    // Each loop writes 1000 zero digits with no line break, so a 64 KiB cap (65536 bytes) is
    // passed within 66 iterations.
    const QString endless = QStringLiteral("while :; do printf '%01000d' 0; done");
    const auto capped = [](ToolRunner::Command command) {
        command.maxOutputBytes = 64 * 1024;
        // The 60 s time-out lies far beyond the cap, so a SIGTERM here can only come from the cap.
        command.timeout = ToolRunner::Timeout::after(60s);
        return command;
    };
    ToolRunner::Command errors = capped(shell(endless + QStringLiteral(" >&2")));
    errors.channels = ToolRunner::Channels::Separate;
    ToolRunner::Command line = capped(shell(endless));
    line.keepOutput = false;
    int lines = 0;
    line.onLine = [&lines](const QString&) { ++lines; };
    // The three cases cover the cap on standard output, on standard error kept apart, and on an
    // unfinished line gathered for onLine; that line never ends, so onLine is never called.
    for (const ToolRunner::Command& command : {capped(shell(endless)), errors, line}) {
        const ToolRunner::Result result = ToolRunner::run(command);
        EXPECT_TRUE(result.outputTooLarge);
        EXPECT_FALSE(result.succeeded());
        EXPECT_FALSE(result.timedOut); // ended by the cap, long before its time-out
        EXPECT_EQ(result.signal, SIGTERM);
        EXPECT_TRUE(result.output.isEmpty());
        EXPECT_TRUE(result.errors.isEmpty());
    }
    EXPECT_EQ(lines, 0);

    // A tool that writes past the cap and exits at once reports no exit status.
    const ToolRunner::Result burst = ToolRunner::run(capped(shell(QStringLiteral("printf '%0131072d' 0"))));
    EXPECT_TRUE(burst.outputTooLarge);
    EXPECT_FALSE(burst.exitCode.has_value());
    EXPECT_FALSE(burst.succeeded());

    // Exactly 65536 bytes equals the cap without passing it, so the output is kept whole and the
    // run succeeds.
    ToolRunner::Command under = capped(shell(QStringLiteral("printf '%065536d' 0")));
    const ToolRunner::Result whole = ToolRunner::run(under);
    EXPECT_FALSE(whole.outputTooLarge);
    EXPECT_TRUE(whole.succeeded());
    EXPECT_EQ(whole.output.size(), 65536);
}

// runPlain: output and errors merged, each argument whole, no PATH search.
TEST(ToolRunnerPlain, GivesExitCodeAndMergedOutput)
{
    struct Case
    {
        QString path;
        QStringList args;
        int exitCode;
        QString output;
    };
    const Case cases[] = {
        {kSh, {QStringLiteral("-c"), QStringLiteral("echo oops >&2; exit 3")}, 3, QStringLiteral("oops\n")},
        {kSh, {QStringLiteral("-c"), QStringLiteral("echo one; echo two >&2; echo three")}, 0,
         QStringLiteral("one\ntwo\nthree\n")},
        {kSh, {QStringLiteral("-c"), QStringLiteral("printf partial; exit 3")}, 3, QStringLiteral("partial")},
        {kSh, {QStringLiteral("-c"), QStringLiteral("printf 'ok\\377end'")}, 0, QStringLiteral(u"ok\uFFFDend")},
        {QStringLiteral("/usr/bin/printf"),
         {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("c'd"), QStringLiteral("$HOME")}, 0,
         QStringLiteral("a b|c'd|$HOME|")},
        {QStringLiteral("/bin/echo"), {QStringLiteral("a b"), QStringLiteral("$HOME"), QStringLiteral("'q'")}, 0,
         QStringLiteral("a b $HOME 'q'\n")},
        {QStringLiteral("/bin/true"), {}, 0, QString()},
    };
    for (const Case& c : cases) {
        // Each failure message names the arguments of the failing case.
        const ToolRunner::Result result = ToolRunner::runPlain(c.path, c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_EQ(result.output, c.output) << c.args.join(u' ').toStdString();
    }
}

TEST(ToolRunnerPlain, NothingToStart)
{
    // An empty program and a missing path both fail to start, each with a one-line failure text.
    for (const QString& program : {QString(), QStringLiteral("/nonexistent/tool")}) {
        const ToolRunner::Result result = ToolRunner::runPlain(program, {QStringLiteral("--flag")});
        EXPECT_FALSE(result.started());
        EXPECT_FALSE(result.failure.isEmpty());
        EXPECT_FALSE(result.failure.contains(u'\n'));
    }
}

TEST(ToolRunnerPlain, CrashIsASignalNotASuccess)
{
    // The shell signals itself with SIGSEGV, so the Result holds that signal and does not count as
    // a success.
    const ToolRunner::Result result = ToolRunner::runPlain(kSh, {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")});
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_FALSE(result.succeeded());
}

} // namespace
