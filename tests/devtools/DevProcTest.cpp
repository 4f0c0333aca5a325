/*
 * Checks DevProc::run against throwaway shell scripts placed under a ToolRoot. It covers the exit
 * status, both output streams merged in the order written, arguments reaching the tool as literal
 * words, the fixed environment, and stopping a tool that outlives its time limit. It also checks
 * two lookups that depend on files under that root: which docker binary is picked, and when an
 * Xcode selection counts.
 */
#include "devtools/DevProc.h"

#include "ToolRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(DevProc, ExitStatusWithoutOutput)
{
    ToolRoot root;
    // The third argument is the time limit in seconds; a tool that exits without writing anything
    // yields empty output.
    const DevProc::Result result = DevProc::run(root.script(QStringLiteral("/bin/tool"), QStringLiteral("exit 3")), {}, 30);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output, QString());
    EXPECT_FALSE(result.timedOut);
}

TEST(DevProc, BothStreamsInTheOrderWritten)
{
    ToolRoot root;
    const QString tool = root.script(QStringLiteral("/bin/tool"),
                                     QStringLiteral("echo one; echo two >&2; echo \"$1 $2\""));
    // The second argument holds a space, a dollar sign and a semicolon; it arrives intact as $2,
    // so no shell expands or splits the arguments on their way in.
    const DevProc::Result result = DevProc::run(tool, {QStringLiteral("a b"), QStringLiteral("$HOME;x")}, 30);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, QStringLiteral("one\ntwo\na b $HOME;x\n"));
}

TEST(DevProc, QuietEnvironmentAndFixedSearchPath)
{
    ToolRoot root;
    const QString tool = root.script(QStringLiteral("/bin/tool"),
                                     QStringLiteral("echo \"$PATH|$NO_COLOR|$HOMEBREW_NO_AUTO_UPDATE|$HOMEBREW_NO_COLOR\""));
    const QString home = root.home.path();
    // PATH is replaced by a fixed list in which the home-relative Docker folders are expanded from
    // the test home, and each of the three quieting variables is set to 1.
    EXPECT_EQ(DevProc::run(tool, {}, 30).output.trimmed(),
              QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:%1/.docker/bin:"
                             "%1/.orbstack/bin:%1/.rd/bin:/Applications/Docker.app/Contents/Resources/bin|1|1|1")
                  .arg(home));
}

TEST(DevProc, ToolThatIgnoresTheStopIsKilled)
{
    ToolRoot root;
    const QString tool = root.script(QStringLiteral("/bin/tool"), QStringLiteral("echo partial; trap '' TERM; sleep 30"));
    // A 1.5 second limit cuts short the 30-second sleep; because the script traps TERM, only a
    // forced kill ends it, and output written before the stop is kept.
    const DevProc::Result result = DevProc::run(tool, {}, 1.5);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(result.output, QStringLiteral("partial\n\n(Stopped after 1 seconds without finishing.)"));
    // The note drops the fraction, so 1.5 reads as 1 and 45.5 as 45; its leading newline puts it
    // on its own line after the tool's output.
    EXPECT_EQ(DevProc::timeoutNote(45.5), QStringLiteral("\n(Stopped after 45 seconds without finishing.)"));
}

TEST(DevProc, MissingToolIsAFailedStart)
{
    // No ToolRoot is used here: a program that can't start gives status -1, a non-empty
    // explanation in output, and no timeout.
    const DevProc::Result result = DevProc::run(QStringLiteral("/nonexistent/tool"), {}, 5);
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.output.isEmpty());
    EXPECT_FALSE(result.timedOut);
}

TEST(DevProc, DockerFoundInItsOrderDebiansLast)
{
    ToolRoot root;
    // /usr/local/bin wins over /opt/homebrew/bin and /usr/bin; /usr/bin is used when it is the
    // only copy present.
    EXPECT_EQ(DevProc::dockerPath(), std::nullopt);
    const QString debian = root.script(QStringLiteral("/usr/bin/docker"), {});
    EXPECT_EQ(DevProc::dockerPath(), debian);
    root.script(QStringLiteral("/opt/homebrew/bin/docker"), {});
    const QString usrLocal = root.script(QStringLiteral("/usr/local/bin/docker"), {});
    EXPECT_EQ(DevProc::dockerPath(), usrLocal);
}

TEST(DevProc, XcodeNeedsSimctlInTheSelectedFolder)
{
    ToolRoot root;
    // An existing folder printed with exit status 1 still fails, so both the exit status and the
    // printed folder decide the result.
    EXPECT_FALSE(DevProc::hasXcode());
    root.script(QStringLiteral("/usr/bin/xcode-select"), QStringLiteral("echo /nonexistent/Developer"));
    EXPECT_FALSE(DevProc::hasXcode());
    root.script(QStringLiteral("/usr/bin/xcode-select"), QStringLiteral("echo '%1'; exit 1").arg(root.home.path()));
    EXPECT_FALSE(DevProc::hasXcode());
    root.selectXcode();
    EXPECT_TRUE(DevProc::hasXcode());
}

} // namespace
