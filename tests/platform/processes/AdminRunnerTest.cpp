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
    AdminRunner::setRunner([&](const QString& script) {
        received = script;
        return AdminRunner::Result{0, QStringLiteral("marker\n"), {}};
    });
    const QString script = QStringLiteral("/bin/rm -rf -- '/tmp/it'\\''s \"here\"' \\ $HOME");

    const AdminRunner::Result result = AdminRunner::run(script);
    EXPECT_EQ(received, script);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stdOut, QStringLiteral("marker\n"));
}

TEST_F(AdminRunnerTest, OnlyADismissedPromptIsACancellation)
{
    EXPECT_TRUE((AdminRunner::Result{126, {}, {}}).cancelled());
    EXPECT_FALSE((AdminRunner::Result{127, {}, {}}).cancelled());
    EXPECT_FALSE((AdminRunner::Result{1, {}, {}}).cancelled());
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

TEST_F(AdminRunnerTest, ShellsOwnStatus126IsNoCancellationWhenRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "would show the password prompt";
    const AdminRunner::Result result = AdminRunner::run(QStringLiteral("exit 126"));
    EXPECT_EQ(result.status, 126);
    EXPECT_FALSE(result.cancelled());
}

} // namespace
