/*
 * Checks AdminRunner::run, which takes a shell script and optional bytes for the script's standard
 * input and returns the exit status, the output, the error output and whether a prompt was shown.
 * setRunner replaces the runner, and TearDown restores the default so that later tests use the
 * real one. Tests that run the real shell need root and skip otherwise, since a normal user would
 * get a password prompt.
 */
#include "platform/processes/AdminRunner.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class AdminRunnerTest : public ::testing::Test
{
protected:
    void TearDown() override { AdminRunner::setRunner({}); }
};

TEST_F(AdminRunnerTest, InjectedRunnerReceivesTheScriptUnchanged)
{
    QString received;
    QByteArray receivedInput;
    AdminRunner::setRunner([&](const QString& script, const QByteArray& input) {
        received = script;
        receivedInput = input;
        return AdminRunner::Result{0, QStringLiteral("marker\n"), {}};
    });
    // Quotes, backslashes and $HOME must arrive exactly as written, with no expansion on the way.
    const QString script = QStringLiteral("/bin/rm -rf -- '/tmp/it'\\''s \"here\"' \\ $HOME");

    // The input holds a NUL byte and is built with an explicit length of 3, so it must not be cut
    // there.
    const AdminRunner::Result result = AdminRunner::run(script, QByteArray("a\0b", 3));
    EXPECT_EQ(received, script);
    EXPECT_EQ(receivedInput, QByteArray("a\0b", 3));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stdOut, QStringLiteral("marker\n"));
}

TEST_F(AdminRunnerTest, OnlyADismissedPromptIsACancellation)
{
    EXPECT_TRUE((AdminRunner::Result{126, {}, {}}).cancelled());
    EXPECT_FALSE((AdminRunner::Result{127, {}, {}}).cancelled());
    EXPECT_FALSE((AdminRunner::Result{1, {}, {}}).cancelled());
    // The first three rows keep the fourth member, prompted, at its default. Set to false, 126 no
    // longer counts as a cancellation.
    EXPECT_FALSE((AdminRunner::Result{126, {}, {}, false}).cancelled());
}

TEST_F(AdminRunnerTest, RealShellGetsTheScriptAsOneArgument)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would show the password prompt";

    const AdminRunner::Result result =
        AdminRunner::run(QStringLiteral("printf '%s' \"a\\\"b\\\\c\" 'd'\\''e'; echo err >&2; exit 7"));
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.stdOut, QStringLiteral("a\"b\\cd'e"));
    EXPECT_EQ(result.stdErr, QStringLiteral("err\n"));
    EXPECT_FALSE(result.prompted);
    EXPECT_FALSE(result.cancelled());
}

// A list far past the system's cap on one argument (128 KiB) reaches the script
// whole, on its standard input; the script sees none of this process's environment.
TEST_F(AdminRunnerTest, RealShellReadsALargeInputAndAFixedEnvironment)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would show the password prompt";
    qputenv("BRIMSTACK_ADMIN_PROBE", "leaked");
    QByteArray input;
    // Decimal numbers, each followed by a NUL byte, until at least 3 MiB.
    for (int i = 0; input.size() < 3 * 1024 * 1024; ++i)
        input += QByteArray::number(i) + '\0';

    const AdminRunner::Result result = AdminRunner::run(
        QStringLiteral("/usr/bin/wc -c; echo \"${BRIMSTACK_ADMIN_PROBE-unset} $PATH\""), input);
    qunsetenv("BRIMSTACK_ADMIN_PROBE");
    EXPECT_EQ(result.status, 0) << result.stdErr.toStdString();
    // wc -c counts the input bytes exactly. The probe variable is gone and PATH is a fixed list.
    EXPECT_EQ(result.stdOut, QString::number(input.size()) + QStringLiteral("\nunset /usr/sbin:/usr/bin:/sbin:/bin\n"));
    EXPECT_EQ(AdminRunner::run(QStringLiteral("/usr/bin/wc -c")).stdOut, QStringLiteral("0\n")); // no input: nothing
}

// The list is sealed before anything starts: a process of the user that opens it
// through /proc while the password prompt is up cannot change what root reads.
TEST_F(AdminRunnerTest, TheInputCannotBeChangedOnceHandedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would show the password prompt";
    const AdminRunner::Result result =
        AdminRunner::run(QStringLiteral("(printf changed >/proc/self/fd/0) 2>/dev/null; /bin/cat"), QByteArray("kept"));
    EXPECT_EQ(result.status, 0) << result.stdErr.toStdString();
    EXPECT_EQ(result.stdOut, QStringLiteral("kept"));
}

TEST_F(AdminRunnerTest, ShellsOwnStatus126IsNoCancellationWhenRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would show the password prompt";
    const AdminRunner::Result result = AdminRunner::run(QStringLiteral("exit 126"));
    // Running as root shows no prompt, so an exit status of 126 from the script stays an ordinary
    // status.
    EXPECT_EQ(result.status, 126);
    EXPECT_FALSE(result.cancelled());
}

} // namespace
