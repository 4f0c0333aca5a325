#include "platform/formats/DesktopEntry.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

struct ExecCase
{
    const char* name;
    QString exec;
    QStringList arguments;
};

void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitExec : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(SplitExec, FollowsTheQuotingRules)
{
    EXPECT_EQ(DesktopEntry::splitExec(GetParam().exec), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopEntry, SplitExec,
    ::testing::Values(
        ExecCase{"plain", QStringLiteral("/usr/bin/tool --launch-immediately"),
                 {QStringLiteral("/usr/bin/tool"), QStringLiteral("--launch-immediately")}},
        ExecCase{"runs of blanks", QStringLiteral("  tool \t a   b "),
                 {QStringLiteral("tool"), QStringLiteral("a"), QStringLiteral("b")}},
        ExecCase{"field codes alone are dropped", QStringLiteral("tool %U --x %f %i %c %k"),
                 {QStringLiteral("tool"), QStringLiteral("--x")}},
        ExecCase{"field code inside a word", QStringLiteral("tool --file=%f"),
                 {QStringLiteral("tool"), QStringLiteral("--file=")}},
        ExecCase{"percent sign", QStringLiteral("tool 100%%"), {QStringLiteral("tool"), QStringLiteral("100%")}},
        ExecCase{"quoted blanks", QStringLiteral("\"/opt/My App/run\" \"a b\""),
                 {QStringLiteral("/opt/My App/run"), QStringLiteral("a b")}},
        ExecCase{"escapes inside quotes", QStringLiteral("sh -c \"echo \\\"\\$HOME\\\" \\`x\\` \\\\\""),
                 {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo \"$HOME\" `x` \\")}},
        ExecCase{"empty quoted argument", QStringLiteral("tool \"\" x"),
                 {QStringLiteral("tool"), QString(), QStringLiteral("x")}},
        ExecCase{"quotes join a word", QStringLiteral("tool a\"b c\"d"),
                 {QStringLiteral("tool"), QStringLiteral("ab cd")}},
        ExecCase{"nothing", QStringLiteral("   "), {}}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(DesktopEntryParse, ReadsOnlyTheDesktopEntryGroup)
{
    const DesktopEntry::Entry entry = DesktopEntry::parse(
        "# comment\n"
        "Exec=/before/group\n"
        "[Desktop Entry]\n"
        "Name[de]=Ding\n"
        "Name=Thing\n"
        "Icon=thing-browser\n"
        "Exec[de]=/localised\n"
        "Exec = /usr/bin/thing\\s--flag %u\n"
        "TryExec=thing\n"
        "Exec=/second\n"
        "Hidden=true\n"
        "[Desktop Action new]\n"
        "Exec=/action\n"
        "Hidden=false\n");
    EXPECT_EQ(entry.exec, QStringLiteral("/usr/bin/thing --flag %u"));
    EXPECT_EQ(entry.tryExec, QStringLiteral("thing"));
    EXPECT_TRUE(entry.hidden);
    EXPECT_EQ(entry.name, QStringLiteral("Thing"));
    EXPECT_EQ(entry.icon, QStringLiteral("thing-browser"));
}

TEST(DesktopEntryParse, MissingKeysAndOtherHiddenValues)
{
    const DesktopEntry::Entry entry = DesktopEntry::parse("[Desktop Entry]\nHidden=True\nType=Application\n");
    EXPECT_FALSE(entry.exec);
    EXPECT_FALSE(entry.tryExec);
    EXPECT_FALSE(entry.name);
    EXPECT_FALSE(entry.icon);
    EXPECT_FALSE(entry.hidden); // booleans are "true" or "false", nothing else
}

TEST(DesktopEntryRead, UnreadableFileIsNothing)
{
    TestDir dir;
    EXPECT_FALSE(DesktopEntry::read(dir.path(QStringLiteral("absent.desktop"))));
    const QString path = dir.createFile(QStringLiteral("x.desktop"), QByteArray("[Desktop Entry]\nExec=x\n"));
    EXPECT_EQ(DesktopEntry::read(path)->exec, QStringLiteral("x"));
}

} // namespace
