/*
 * Tests Shell::runAdmin against a fake installed with AdminRunner::setRunner, which records the
 * script and returns a canned Result, and tests Shell::quote both by exact strings and by a round
 * trip through /bin/sh.
 */
#include "platform/processes/AdminRunner.h"
#include "platform/processes/ToolRunner.h"
#include "support/QtPrinters.h"
#include "util/Shell.h"

#include <gtest/gtest.h>

namespace {

const QString kSh = QStringLiteral("/bin/sh");

class ShellRunAdmin : public ::testing::Test
{
protected:
    // The lambda captures this, which is why TearDown must clear it before the fixture is
    // destroyed.
    void answer(AdminRunner::Result result)
    {
        AdminRunner::setRunner([this, result](const QString& script, const QByteArray&) {
            received = script;
            return result;
        });
    }
    void TearDown() override { AdminRunner::setRunner({}); }

    QString received;
};

TEST_F(ShellRunAdmin, OutcomeFromTheRunner)
{
    struct Case
    {
        AdminRunner::Result runner;
        bool ok;
        QString message;
        bool cancelled;
    };
    // From the rows: status 0 is ok with stdout as the message; a failure's message is stderr's
    // first non-blank line trimmed, or "The command failed." when stderr is empty; status 126 with
    // "Request dismissed" counts as cancelled, but not when the Result's fourth field is set
    // false.
    const Case cases[] = {
        {{0, QStringLiteral("done\nline 2\n"), QStringLiteral("a warning\n")},
         true,
         QStringLiteral("done\nline 2\n"),
         false},
        {{0, QStringLiteral(""), QStringLiteral("")}, true, QStringLiteral(""), false},
        {{1, QStringLiteral("partial\n"),
          QStringLiteral("\n  rm: cannot remove 'x': Permission denied  \nrm: more\n")},
         false,
         QStringLiteral("rm: cannot remove 'x': Permission denied"),
         false},
        {{1, QStringLiteral("out only"), QStringLiteral("")},
         false,
         QStringLiteral("The command failed."),
         false},
        {{126, QStringLiteral(""),
          QStringLiteral("Error executing command as another user: Request dismissed\n")},
         false,
         QStringLiteral("Error executing command as another user: Request dismissed"),
         true},
        {{126, QStringLiteral(""), QStringLiteral("sh: 1: ./x: Permission denied\n"), false},
         false, // already root: no prompt
         QStringLiteral("sh: 1: ./x: Permission denied"),
         false},
    };
    for (const Case& c : cases) {
        answer(c.runner);
        const Shell::AdminResult result = Shell::runAdmin(QStringLiteral("true"));
        EXPECT_EQ(result.ok, c.ok) << c.runner.status;
        EXPECT_EQ(result.message, c.message) << c.runner.status;
        EXPECT_EQ(result.cancelled, c.cancelled) << c.runner.status;
        EXPECT_EQ(result.output, c.runner.stdOut) << c.runner.status; // kept on failure too
    }
}

TEST_F(ShellRunAdmin, CommandReachesTheRunnerUnchanged)
{
    answer({0, QStringLiteral(""), QStringLiteral("")});
    // Quotes, backslashes and $HOME must arrive untouched, so runAdmin adds no quoting or
    // expansion of its own.
    const QString command = QStringLiteral("rm -rf -- '/tmp/a \"b\"\\c' && echo \"$HOME\"");
    Shell::runAdmin(command);
    EXPECT_EQ(received, command);
}

// Each embedded ' closes the quote, adds an escaped \' and reopens: it's becomes 'it'\''s', and an
// empty path still yields '' so it stays one argument.
TEST(ShellQuote, SingleQuotesWithEmbeddedQuotesEscaped)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/a/b"), QStringLiteral("'/a/b'")},
        {QStringLiteral(""), QStringLiteral("''")},
        {QStringLiteral("it's"), QStringLiteral("'it'\\''s'")},
        {QStringLiteral("''"), QStringLiteral("''\\'''\\'''")},
    };
    for (const auto& [path, quoted] : cases)
        EXPECT_EQ(Shell::quote(path), quoted);
}

TEST(ShellQuote, TheShellReadsBackTheExactPath)
{
    // The path holds quotes, $( ), backticks, a backslash, ;, *, a non-ASCII letter and a newline;
    // printf %s echoing it exactly shows the shell expanded none of them.
    const QString path = QString::fromUtf8("/tmp/it's a \"test\" $(rm -rf x) `id` \\ ; * é\n2");
    const ToolRunner::Result result =
        ToolRunner::runPlain(kSh, {QStringLiteral("-c"), QStringLiteral("printf %s ") + Shell::quote(path)});
    EXPECT_EQ(result.output, path);
}

} // namespace
