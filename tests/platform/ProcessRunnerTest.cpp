#include "platform/ProcessRunner.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

struct RunCase
{
    const char* label;
    QString path;
    QStringList args;
    int status;
    QString output;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.label;
}

class ProcessRunnerTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(ProcessRunnerTest, GivesStatusAndOutput)
{
    const RunCase& c = GetParam();
    const ProcessRunner::Result result = ProcessRunner::run(c.path, c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
}

const QString sh = QStringLiteral("/bin/sh");

INSTANTIATE_TEST_SUITE_P(Tools, ProcessRunnerTest, ::testing::Values(
    RunCase{"StandardErrorOnly", sh, {"-c", "echo oops >&2"}, 0, "oops\n"},
    RunCase{"BothStreamsInOrder", sh, {"-c", "echo one; echo two >&2; echo three"}, 0, "one\ntwo\nthree\n"},
    RunCase{"ExitStatus", sh, {"-c", "printf partial; exit 3"}, 3, "partial"},
    RunCase{"InvalidUtf8KeepsValidParts", sh, {"-c", "printf 'ok\\377end'"}, 0, QStringLiteral("ok\uFFFDend")},
    RunCase{"EachArgumentWhole", "/usr/bin/printf", {"%s|", "a b", "c'd", "$HOME"}, 0, "a b|c'd|$HOME|"},
    RunCase{"NoOutput", "/bin/true", {}, 0, ""}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.label); });

TEST(ProcessRunnerLaunchTest, MissingToolGivesMinusOneAndOneLine)
{
    const ProcessRunner::Result result = ProcessRunner::run("/nonexistent/tool", {"--flag"});
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.output.isEmpty());
    EXPECT_FALSE(result.output.contains(u'\n'));
}

TEST(ProcessRunnerLaunchTest, BareNameIsNotLookedUpInPath)
{
    TestDir empty;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    const ProcessRunner::Result result = ProcessRunner::run("sh", {"-c", "exit 0"});
    QDir::setCurrent(saved);
    EXPECT_EQ(result.status, -1);
}

TEST(ProcessRunnerLaunchTest, CrashGivesNonZeroStatus)
{
    const ProcessRunner::Result result = ProcessRunner::run(sh, {"-c", "kill -SEGV $$"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.status, -1);
}

} // namespace
