/*
 * Checks UserFolders::namedIn, which reads XDG_<name>_DIR from the bytes of a user-dirs.dirs file
 * and gives the folder or nothing. Also checks UserFolders::named and pictures, which read that
 * file from $XDG_CONFIG_HOME.
 */
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// user-dirs.dirs read as the shell that sources it reads it: the last line that sets
// a key counts, and "$HOME" is the home folder only alone or before a "/".
TEST(UserFolders, TheFileIsReadAsAShellReadsIt)
{
    const QString home = Paths::home();
    const struct
    {
        const char* name;
        const char* text;
        // std::nullopt means the file names no usable folder. That covers $HOME run together with
        // more letters, a relative path, a commented line, or only a similar key. A trailing slash
        // is dropped, and blanks around the equals sign are tolerated.
        std::optional<QString> pictures;
    } rows[] = {
        {"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home + QStringLiteral("/Pictures")},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME\"\n", home},
        {"the home folder and a slash", "XDG_PICTURES_DIR=\"$HOME/\"\n", home},
        {"an absolute folder", "XDG_PICTURES_DIR=\"/media/photos/\"\n", QStringLiteral("/media/photos")},
        {"a key set twice: the last", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + QStringLiteral("/Bilder")},
        {"a key set three times, the last absolute",
         "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\nXDG_PICTURES_DIR=\"/srv/c\"\n",
         QStringLiteral("/srv/c")},
        {"another variable", "XDG_PICTURES_DIR=\"$HOMEfoo\"\n", std::nullopt},
        {"another variable, and a folder", "XDG_PICTURES_DIR=\"$HOMEfoo/Pictures\"\n", std::nullopt},
        {"another variable set last", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"$HOMEfoo\"\n",
         std::nullopt},
        {"a relative folder", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"blanks round the sign", "  XDG_PICTURES_DIR = \"$HOME/Pictures\"\n", home + QStringLiteral("/Pictures")},
        {"a comment", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
        {"another key only", "XDG_PICTURES_DIRS=\"$HOME/Pictures\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n",
         std::nullopt},
    };
    // The key asked for is the middle of the variable name, so "PICTURES" matches XDG_PICTURES_DIR
    // but not XDG_PICTURES_DIRS.
    for (const auto& row : rows)
        EXPECT_EQ(UserFolders::namedIn(QByteArray(row.text), "PICTURES"), row.pictures) << row.name;
}

// The file is the one in the user's settings folder, $XDG_CONFIG_HOME.
TEST(UserFolders, TheFileIsInTheSettingsFolder)
{
    TestDir settings;
    settings.createFile(QStringLiteral("user-dirs.dirs"),
                        QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Old\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"));
    // Points the settings folder at the test folder. It is unset afterwards so that other tests
    // read their own settings.
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    EXPECT_EQ(UserFolders::named("DOWNLOAD"), Paths::home() + QStringLiteral("/Downloads"));
    // The file sets no pictures folder, so pictures falls back to Pictures under the home folder.
    EXPECT_EQ(UserFolders::pictures(), Paths::home() + QStringLiteral("/Pictures"));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
