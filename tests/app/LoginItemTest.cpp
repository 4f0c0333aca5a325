/*
 * Tests how LoginItem turns the program's start at login on and off through a desktop autostart
 * entry in a temporary home. The tests cover writing and removing the entry, judging whether an
 * entry written by anyone is on, reporting a folder that cannot be made, and quoting the program
 * path in the Exec line. The fixture makes its TestDir the home before any LoginItem call, so
 * every path resolves inside it.
 */
#include "platform/desktop/LoginItem.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class LoginItemTest : public ::testing::Test
{
protected:
    LoginItemTest() { home.becomeHome(); }

    static QString fileText()
    {
        QFile file(LoginItem::filePath());
        // A file that cannot be opened, such as one already removed, reads as an empty string, so
        // the startsWith and contains checks fail instead of erroring.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestDir home;
};

TEST_F(LoginItemTest, OnWritesTheAutostartFileAndOffRemovesIt)
{
    EXPECT_EQ(LoginItem::filePath(), home.path(QStringLiteral(".config/autostart/brimstack.desktop")));
    EXPECT_FALSE(LoginItem::isEnabled());

    // setEnabled answers nullopt on success and a message on failure.
    EXPECT_EQ(LoginItem::setEnabled(true, QStringLiteral("/opt/brimstack/brimstack")), std::nullopt);
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(fileText().startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(fileText().contains(QStringLiteral("\nExec=\"/opt/brimstack/brimstack\"\n")));

    EXPECT_EQ(LoginItem::setEnabled(false, QStringLiteral("/opt/brimstack/brimstack")), std::nullopt);
    EXPECT_FALSE(QFile::exists(LoginItem::filePath()));
    EXPECT_FALSE(LoginItem::isEnabled());
    // Turning it off with no file left still succeeds: a repeated off is not an error.
    EXPECT_EQ(LoginItem::setEnabled(false, QStringLiteral("/opt/brimstack/brimstack")), std::nullopt);
}

// The raw text of an entry and whether isEnabled should then report it on.
struct EntryCase
{
    QByteArray text;
    bool enabled;
};

class AutostartEntryTest : public LoginItemTest, public ::testing::WithParamInterface<EntryCase>
{
};

// Desktops turn an entry off by marking it, in its main group, rather than
// removing it.
TEST_P(AutostartEntryTest, IsOnUnlessTheDesktopTurnedItOff)
{
    // The file is written directly, without setEnabled, so isEnabled is judged on an entry that
    // some other program wrote.
    home.createFile(QStringLiteral(".config/autostart/brimstack.desktop"), GetParam().text);
    EXPECT_EQ(LoginItem::isEnabled(), GetParam().enabled) << GetParam().text.toStdString();
}

// Spaces around the equals sign still count; false or 0 in the GNOME key turns it off; a key name
// inside another key's value does not; Hidden=true in a group other than the main one does not.
INSTANTIATE_TEST_SUITE_P(
    Entries, AutostartEntryTest,
    ::testing::Values(EntryCase{"[Desktop Entry]\nExec=brimstack\n", true},
                      EntryCase{"[Desktop Entry]\nHidden=true\n", false},
                      EntryCase{"[Desktop Entry]\nHidden = true\n", false},
                      EntryCase{"[Desktop Entry]\nHidden=false\n", true},
                      EntryCase{"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
                      EntryCase{"[Desktop Entry]\nX-GNOME-Autostart-enabled=0\n", false},
                      EntryCase{"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
                      EntryCase{"[Desktop Entry]\nComment=Hidden=true\n", true},
                      EntryCase{"[Desktop Entry]\nExec=brimstack\n[Desktop Action x]\nHidden=true\n", true}));

TEST_F(LoginItemTest, AFolderThatCannotBeMadeIsReported)
{
    // A plain file where the autostart folder must go, so the folder cannot be made: setEnabled
    // must return a non-empty message and leave nothing enabled.
    home.createFile(QStringLiteral(".config/autostart"));
    const std::optional<QString> failure =
        LoginItem::setEnabled(true, QStringLiteral("/opt/brimstack/brimstack"));
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_FALSE(LoginItem::isEnabled());
}

struct ExecCase
{
    QString program;
    QString exec;
};

class ExecLineTest : public ::testing::TestWithParam<ExecCase>
{
};

// The path stays one argument whatever it holds: quoting, the characters
// reserved inside quotes, the value's own backslash escape and field codes.
TEST_P(ExecLineTest, QuotesTheProgram)
{
    // desktopEntry gives the whole entry text, or nullopt for a path it refuses.
    const std::optional<QString> entry = LoginItem::desktopEntry(GetParam().program);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->contains(QStringLiteral("\nExec=") + GetParam().exec + QStringLiteral("\n")))
        << entry->toStdString();
}

// For example, /x/"q"/b becomes "/x/\\"q\\"/b": the quote gets a backslash inside the quotes, and
// that backslash is doubled by the value's own escape; a percent sign is doubled so it is no field
// code.
INSTANTIATE_TEST_SUITE_P(
    Programs, ExecLineTest,
    ::testing::Values(
        ExecCase {QStringLiteral("/usr/bin/brimstack"), QStringLiteral(R"("/usr/bin/brimstack")")},
        ExecCase {QStringLiteral("/home/a b/brimstack"), QStringLiteral(R"("/home/a b/brimstack")")},
        ExecCase {QStringLiteral("/x/\"q\"/b"), QStringLiteral(R"("/x/\\"q\\"/b")")},
        ExecCase {QStringLiteral("/x/$HOME/`id`"), QStringLiteral(R"("/x/\\$HOME/\\`id\\`")")},
        ExecCase {QStringLiteral("/x/a\\b"), QStringLiteral(R"("/x/a\\\\b")")},
        ExecCase {QStringLiteral("/x/100%/b"), QStringLiteral(R"("/x/100%%/b")")}));

// A line break would end the Exec line and make the rest a key of its own, so desktopEntry returns
// nullopt.
TEST(LoginItemEntryTest, APathWithALineBreakIsRefused)
{
    EXPECT_EQ(LoginItem::desktopEntry(QStringLiteral("/x/a\nHidden=true")), std::nullopt);
}

} // namespace
