/*
 * Checks that ProcessRunner::run starts a program by absolute path with its arguments. It gives
 * back the exit status, with standard output and standard error merged in the order written and
 * decoded as UTF-8. A program that cannot be started gives status -1 and a one-line message.
 */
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
    // Expected merged output. An invalid UTF-8 byte becomes one U+FFFD, and the text around it is
    // kept.
    QString output;
};

// Lets gtest print a failing row by its label instead of its bytes.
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

// The name generator turns each label into the test name, so labels must stay unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, ProcessRunnerTest,
    ::testing::Values(RunCase {"StandardErrorOnly",
                               sh,
                               {QStringLiteral("-c"), QStringLiteral("echo oops >&2")},
                               0,
                               QStringLiteral("oops\n")},
                      RunCase {"BothStreamsInOrder",
                               sh,
                               {QStringLiteral("-c"), QStringLiteral("echo one; echo two >&2; echo three")},
                               0,
                               QStringLiteral("one\ntwo\nthree\n")},
                      RunCase {"ExitStatus",
                               sh,
                               {QStringLiteral("-c"), QStringLiteral("printf partial; exit 3")},
                               3,
                               QStringLiteral("partial")},
                      RunCase {"InvalidUtf8KeepsValidParts",
                               sh,
                               {QStringLiteral("-c"), QStringLiteral("printf 'ok\\377end'")},
                               0,
                               QStringLiteral("ok\uFFFDend")},
                      RunCase {"EachArgumentWhole",
                               QStringLiteral("/usr/bin/printf"),
                               {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("c'd"),
                                QStringLiteral("$HOME")},
                               0,
                               QStringLiteral("a b|c'd|$HOME|")},
                      RunCase {"NoOutput", QStringLiteral("/bin/true"), {}, 0, QStringLiteral("")}),
    [](const ::testing::TestParamInfo<RunCase>& row) { return std::string(row.param.label); });

TEST(ProcessRunnerLaunchTest, MissingToolGivesMinusOneAndOneLine)
{
    const ProcessRunner::Result result =
        ProcessRunner::run(QStringLiteral("/nonexistent/tool"), {QStringLiteral("--flag")});
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.output.isEmpty());
    EXPECT_FALSE(result.output.contains(u'\n'));
}

TEST(ProcessRunnerLaunchTest, BareNameIsNotLookedUpInPath)
{
    // Runs from an empty folder so that no file named sh in the working folder can supply the
    // program. Status -1 then shows that a bare name is not resolved at all.
    TestDir empty;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    const ProcessRunner::Result result =
        ProcessRunner::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    // Restores the working folder before the expectation, so later tests run where they started.
    QDir::setCurrent(saved);
    EXPECT_EQ(result.status, -1);
}

TEST(ProcessRunnerLaunchTest, CrashGivesNonZeroStatus)
{
    const ProcessRunner::Result result =
        ProcessRunner::run(sh, {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.status, -1);
}

} // namespace
