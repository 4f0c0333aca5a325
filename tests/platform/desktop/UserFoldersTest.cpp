#include "platform/desktop/UserFolders.h"
#include "platform/files/Paths.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// user-dirs.dirs read as the shell that sources it reads it: the last line that
// assigns a key counts, and its quotes and escapes are undone. Every folder given is
// what `sh -c '. ./user-dirs.dirs; echo "$XDG_PICTURES_DIR"'` gives (dash and bash
// alike); nothing where that is no absolute path, or the shell alone would know it
// (another variable, a value unquoted or going on past its closing quote).
TEST(UserFolders, TheFileIsReadAsAShellReadsIt)
{
    const QString home = Paths::home();
    const struct
    {
        const char* name;
        const char* text;
        std::optional<QString> pictures;
    } rows[] = {
        {"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home + QStringLiteral("/Pictures")},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME\"\n", home},
        {"the home folder and a slash", "XDG_PICTURES_DIR=\"$HOME/\"\n", home},
        {"the home folder in braces", "XDG_PICTURES_DIR=\"${HOME}/Bilder\"\n", home + QStringLiteral("/Bilder")},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/media/photos/\"\n", QStringLiteral("/media/photos")},
        {"a key set twice: the last", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + QStringLiteral("/Bilder")},
        {"a key set three times, the last absolute",
         "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\nXDG_PICTURES_DIR=\"/srv/c\"\n",
         QStringLiteral("/srv/c")},
        {"another variable", "XDG_PICTURES_DIR=\"$HOMEfoo\"\n", std::nullopt},
        {"another variable, and a folder", "XDG_PICTURES_DIR=\"$HOMEfoo/Pictures\"\n", std::nullopt},
        {"another variable after the home folder", "XDG_PICTURES_DIR=\"$HOME/$USER\"\n", std::nullopt},
        {"another variable set last", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"$HOMEfoo\"\n",
         std::nullopt},
        {"an empty value set last", "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=\"\"\n", std::nullopt},
        {"a relative folder", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        // What xdg-user-dirs-update writes for "Price$", "back\slash" and "tick`s".
        {"an escaped dollar", "XDG_PICTURES_DIR=\"$HOME/Price\\$\"\n", home + QStringLiteral("/Price$")},
        {"an escaped backslash", "XDG_PICTURES_DIR=\"$HOME/back\\\\slash\"\n", home + QStringLiteral("/back\\slash")},
        {"an escaped backtick", "XDG_PICTURES_DIR=\"$HOME/tick\\`s\"\n", home + QStringLiteral("/tick`s")},
        {"an escaped quote", "XDG_PICTURES_DIR=\"$HOME/Tom \\\"Pics\\\"\"\n", home + QStringLiteral("/Tom \"Pics\"")},
        {"a quote left unescaped", "XDG_PICTURES_DIR=\"$HOME/Tom \"Pics\"\"\n", std::nullopt},
        {"a backslash before another letter", "XDG_PICTURES_DIR=\"$HOME/a\\b\"\n", home + QStringLiteral("/a\\b")},
        {"a dollar before no name", "XDG_PICTURES_DIR=\"$HOME/Price$\"\n", home + QStringLiteral("/Price$")},
        {"a comment after the value", "XDG_PICTURES_DIR=\"/srv/photos\" # moved \"here\"\n", QStringLiteral("/srv/photos")},
        {"single quotes", "XDG_PICTURES_DIR='/srv/$HOME'\n", QStringLiteral("/srv/$HOME")},
        {"no quotes", "XDG_PICTURES_DIR=/srv/my\\ photos\n", std::nullopt},
        {"no quotes after a line that sets it", "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=/srv/b\n", std::nullopt},
        {"exported", "export XDG_PICTURES_DIR=\"/srv/photos\"\n", QStringLiteral("/srv/photos")},
        // A blank after the sign makes a command of the line: it assigns nothing.
        {"blanks round the sign", "  XDG_PICTURES_DIR = \"$HOME/Pictures\"\n", std::nullopt},
        {"blanks round the sign after a line that sets it",
         "XDG_PICTURES_DIR=\"/srv/a\"\n  XDG_PICTURES_DIR = \"/srv/b\"\n", QStringLiteral("/srv/a")},
        {"a blank after the sign after a line that sets it", "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR= \"/srv/b\"\n",
         QStringLiteral("/srv/a")},
        {"a comment", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        {"another key only", "XDG_PICTURES_DIRS=\"$HOME/Pictures\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n",
         std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UserFolders::namedIn(QByteArray(row.text), "PICTURES"), row.pictures) << row.name;
}

// What only the shell could know (a command's output, a value that goes on past the
// line) is not guessed: no folder, rather than an earlier line's.
TEST(UserFolders, WhatOnlyTheShellKnowsIsNotGuessed)
{
    for (const char* text : {"XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=\"$(echo /srv/b)\"\n",
                             "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=\"/srv/`echo b`\"\n",
                             "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=\"/srv/b\nc\"\n",
                             "XDG_PICTURES_DIR=\"/srv/a\"\nXDG_PICTURES_DIR=\"${HOME:-/srv}/b\"\n"})
        EXPECT_EQ(UserFolders::namedIn(QByteArray(text), "PICTURES"), std::nullopt) << text;
}

// The file is the one in the user's settings folder, $XDG_CONFIG_HOME.
TEST(UserFolders, TheFileIsInTheSettingsFolder)
{
    TestDir settings;
    settings.createFile(QStringLiteral("user-dirs.dirs"),
                        QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Old\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"));
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    EXPECT_EQ(UserFolders::named("DOWNLOAD"), Paths::home() + QStringLiteral("/Downloads"));
    EXPECT_EQ(UserFolders::pictures(), Paths::home() + QStringLiteral("/Pictures"));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
