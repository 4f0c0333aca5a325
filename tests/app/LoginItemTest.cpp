#include "platform/LoginItem.h"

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
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestDir home;
};

TEST_F(LoginItemTest, OnWritesTheAutostartFileAndOffRemovesIt)
{
    EXPECT_EQ(LoginItem::filePath(), home.path(".config/autostart/brimstack.desktop"));
    EXPECT_FALSE(LoginItem::isEnabled());

    EXPECT_EQ(LoginItem::setEnabled(true, "/opt/brimstack/brimstack"), std::nullopt);
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(fileText().startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(fileText().contains("\nExec=\"/opt/brimstack/brimstack\"\n"));

    EXPECT_EQ(LoginItem::setEnabled(false, "/opt/brimstack/brimstack"), std::nullopt);
    EXPECT_FALSE(QFile::exists(LoginItem::filePath()));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_EQ(LoginItem::setEnabled(false, "/opt/brimstack/brimstack"), std::nullopt);
}

TEST_F(LoginItemTest, AHiddenEntryIsOff)
{
    home.createFile(".config/autostart/brimstack.desktop", QByteArray("[Desktop Entry]\nHidden=true\n"));
    EXPECT_FALSE(LoginItem::isEnabled());
}

TEST_F(LoginItemTest, AFolderThatCannotBeMadeIsReported)
{
    home.createFile(".config/autostart");
    const std::optional<QString> failure = LoginItem::setEnabled(true, "/opt/brimstack/brimstack");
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
    const std::optional<QString> entry = LoginItem::desktopEntry(GetParam().program);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->contains("\nExec=" + GetParam().exec + "\n")) << entry->toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ExecLineTest,
    ::testing::Values(ExecCase{"/usr/bin/brimstack", R"("/usr/bin/brimstack")"},
                      ExecCase{"/home/a b/brimstack", R"("/home/a b/brimstack")"},
                      ExecCase{"/x/\"q\"/b", R"("/x/\\"q\\"/b")"},
                      ExecCase{"/x/$HOME/`id`", R"("/x/\\$HOME/\\`id\\`")"},
                      ExecCase{"/x/a\\b", R"("/x/a\\\\b")"},
                      ExecCase{"/x/100%/b", R"("/x/100%%/b")"}));

TEST(LoginItemEntryTest, APathWithALineBreakIsRefused)
{
    EXPECT_EQ(LoginItem::desktopEntry("/x/a\nHidden=true"), std::nullopt);
}

} // namespace
