/*
 * Checks how AppIcon turns an icon name into an image file. The largest image in the hicolor theme
 * is chosen, with the pixmaps folder as a fallback and the user's own theme folder ahead of both.
 * filesOf lists every candidate in the order tried, absolute paths are taken as they stand, and
 * names that climb out of their folder are refused. A desktop entry's Icon key is resolved the
 * same way. Each test gets a private home, and its images are written under a system root.
 */
#include "platform/desktop/AppIcon.h"
#include "platform/files/Paths.h"
#include "support/SystemRoot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using namespace Qt::StringLiterals;

namespace {

// A sysroot with the hicolor theme and the pixmaps folder, and a home of its own.
class AppIconTest : public ::testing::Test
{
protected:
    AppIconTest()
    {
        // The user's .local/share icons are then looked up in this test's own folder, not the real
        // home.
        home.becomeHome();
        // Fixes the system search list so results do not depend on the machine running the tests.
        qputenv("XDG_DATA_DIRS", "/usr/share");
    }
    // Unset again so the value does not leak into later tests.
    ~AppIconTest() override { qunsetenv("XDG_DATA_DIRS"); }

    // Writes a green side-by-side PNG at the relative path and returns its absolute path.
    static QString png(TestDir& dir, const QString& relative, int side)
    {
        const QString path = dir.path(relative);
        // Parent folders are created first, since saving an image does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::green);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    TestDir home;
    SystemRoot sysroot;
};

TEST_F(AppIconTest, TheLargestThemeImageThenThePixmaps)
{
    png(sysroot, u"usr/share/icons/hicolor/48x48/apps/chromium.png"_s, 48);
    const QString large = png(sysroot, u"usr/share/icons/hicolor/256x256/apps/chromium.png"_s, 256);
    const QString pixmap = png(sysroot, u"usr/share/pixmaps/oldapp.png"_s, 32);
    // Both 48 and 256 exist; the 256 image wins, and oldapp, found only in pixmaps, falls back
    // there.
    EXPECT_EQ(AppIcon::fileOf(u"chromium"_s), large);
    EXPECT_EQ(AppIcon::fileOf(u"oldapp"_s), pixmap);

    // The user's own theme folder comes first.
    const QString mine = png(home, u".local/share/icons/hicolor/128x128/apps/chromium.png"_s, 128);
    // A 128 image at home beats the 256 one in the system folder.
    EXPECT_EQ(AppIcon::fileOf(u"chromium"_s), mine);
}

// Every image of an icon, in the order tried: where a scalable one cannot be drawn
// (a picture inside it), the next bitmap can.
TEST_F(AppIconTest, EveryImageOfAnIconInTheOrderTried)
{
    const QString large = png(sysroot, u"usr/share/icons/hicolor/256x256/apps/tool.png"_s, 256);
    const QString scalable = sysroot.createFile(u"usr/share/icons/hicolor/scalable/apps/tool.svg"_s,
                                                QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    const QString small = png(sysroot, u"usr/share/icons/hicolor/32x32/apps/tool.png"_s, 32);
    // Expected order: the 256 bitmap, then the SVG, then the 32 bitmap; an unknown name gives an
    // empty list.
    EXPECT_EQ(AppIcon::filesOf(u"tool"_s), (QStringList{large, scalable, small}));
    EXPECT_TRUE(AppIcon::filesOf(u"none"_s).isEmpty());
}

TEST_F(AppIconTest, AbsolutePathsAndNamesThatLeaveTheirFolder)
{
    // A Snap's entry names its icon by absolute path.
    const QString snap = png(sysroot, u"snap/chromium/2497/chromium.png"_s, 64);
    EXPECT_EQ(AppIcon::fileOf(u"/snap/chromium/2497/chromium.png"_s), snap);
    EXPECT_FALSE(AppIcon::fileOf(u"/snap/chromium/2497/missing.png"_s));
    png(sysroot, u"usr/share/icons/secret.png"_s, 8);
    // Refused even though a real image lies above the theme folders.
    EXPECT_FALSE(AppIcon::fileOf(u"../../secret"_s));
    EXPECT_FALSE(AppIcon::fileOf(u""_s));
    EXPECT_FALSE(AppIcon::fileOf(u"nothing-by-this-name"_s));
}

TEST_F(AppIconTest, TheIconOfADesktopEntry)
{
    const QString icon = png(sysroot, u"usr/share/icons/hicolor/64x64/apps/org.chromium.Chromium.png"_s, 64);
    const QString entry = sysroot.createFile(u"usr/share/applications/chromium.desktop"_s,
                                             "[Desktop Entry]\nName=Chromium\nIcon=org.chromium.Chromium\n"_ba);
    EXPECT_EQ(AppIcon::ofDesktopEntry(entry), icon);
    const QString bare = sysroot.createFile(u"usr/share/applications/bare.desktop"_s, "[Desktop Entry]\nName=Bare\n"_ba);
    // An entry with no Icon key, or no entry file at all, yields nothing.
    EXPECT_FALSE(AppIcon::ofDesktopEntry(bare));
    EXPECT_FALSE(AppIcon::ofDesktopEntry(sysroot.path(u"absent.desktop"_s)));
}

} // namespace
