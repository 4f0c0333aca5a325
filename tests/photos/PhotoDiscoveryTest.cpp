/*
 * Checks how the app finds photos and screenshots on disk. findImages walks a folder on the test's
 * own thread pool and keeps only files at or above the size floor, in decodable formats, outside
 * hidden, bundle, linked and excluded places. findScreenshots picks files by name or by the tool
 * that wrote them, to a limited depth, dated by the earlier of creation and modification.
 * screenshotFolders derives its list from the home folders and the user-dirs pictures folder. Each
 * test runs with its TestDir as home and adds its exclusions to the shared testSettings().
 */
#include "PhotoFixture.h"

#include "photos/PhotoDiscovery.h"
#include "removal/Exclusions.h"
#include "support/Fifo.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Reduces each URL to its last two path parts and sorts them, so the result depends neither on the
// test folder nor on the walk's order; e.g. ".../P/deep/a/b/c/d/e/deep.PNG" gives "e/deep.PNG".
QStringList names(const QList<QUrl>& urls)
{
    QStringList list;
    for (const QUrl& url : urls)
        list.append(QDir(QStringLiteral("/")).relativeFilePath(url.toLocalFile()).section(u'/', -2));
    list.sort();
    return list;
}

// Keeps the order given, unlike the overload for URLs, so a caller that doesn't care about order
// sorts the result itself.
QStringList names(const QList<ScreenshotItem>& shots, const QString& base)
{
    QStringList list;
    for (const ScreenshotItem& shot : shots)
        list.append(QDir(base).relativeFilePath(shot.url.toLocalFile()));
    return list;
}

class PhotoDiscoveryTest : public testing::Test
{
protected:
    // The screenshot tests expect Desktop, Downloads, Documents and Pictures under dir.path(),
    // which holds only while the test folder is home.
    void SetUp() override { dir.becomeHome(); }

    // Handed to findImages, which walks folders on it.
    QThreadPool walks;

    // Writes a real 40 × 30 PNG, creating its folder first, and sets the Software text only when
    // one is given; the tests use this to show a screenshot found by its tool ("gnome-screenshot")
    // but not by another ("GIMP 2.10").
    QString png(const QString& relative, const QString& software = {})
    {
        QImage image = PhotoFixture::picture(40, 30);
        if (!software.isEmpty())
            image.setText(QStringLiteral("Software"), software);
        dir.createDir(QFileInfo(relative).path());
        image.save(dir.path(relative), "PNG");
        return dir.path(relative);
    }

    TestDir dir;
};

TEST_F(PhotoDiscoveryTest, ListsPicturesFromTheSizeFloorOnAndNothingElse)
{
    // The floor is inclusive: 16,384 bytes is listed, one byte less is not.
    dir.createFile(QStringLiteral("P/floor.jpg"), 16'384);
    dir.createFile(QStringLiteral("P/below.jpg"), 16'383);
    // Six folders down is still walked, unlike the four-level limit of the screenshot search.
    dir.createFile(QStringLiteral("P/deep/a/b/c/d/e/deep.PNG"), 20'000);
    // Formats the picture reader never decodes are no photos.
    dir.createFile(QStringLiteral("P/raw.heic"), 20'000);
    dir.createFile(QStringLiteral("P/app.icns"), 20'000);
    dir.createFile(QStringLiteral("P/scan.tiff"), 20'000);
    dir.createFile(QStringLiteral("P/drawing.svg"), 90'000);
    dir.createFile(QStringLiteral("P/notes.txt"), 90'000);
    // Hidden files, hidden folders, an .app bundle, an excluded folder, an excluded file, a
    // symlinked file and a symlinked folder are all passed by.
    dir.createFile(QStringLiteral("P/.hidden.jpg"), 90'000);
    dir.createFile(QStringLiteral("P/.cache/inside.jpg"), 90'000);
    dir.createFile(QStringLiteral("P/Viewer.app/Contents/icon.jpg"), 90'000);
    dir.createFile(QStringLiteral("P/excluded/x.jpg"), 90'000);
    dir.createFile(QStringLiteral("P/kept.jpg"), 90'000);
    dir.createFile(QStringLiteral("elsewhere/target.jpg"), 90'000);
    dir.createSymlink(dir.path(QStringLiteral("elsewhere/target.jpg")), QStringLiteral("P/link.jpg"));
    dir.createSymlink(dir.path(QStringLiteral("elsewhere")), QStringLiteral("P/linked-folder"));
    // Excluding a folder leaves out everything beneath it.
    testSettings().exclusions.add(dir.path(QStringLiteral("P/excluded")));
    testSettings().exclusions.add(dir.path(QStringLiteral("P/kept.jpg")));

    EXPECT_EQ(names(PhotoDiscovery::findImages(dir.path(QStringLiteral("P")), {}, testSettings().exclusions, walks)),
              (QStringList{QStringLiteral("P/floor.jpg"), QStringLiteral("e/deep.PNG")}));
}

TEST_F(PhotoDiscoveryTest, ReportsProgressEveryTwoHundredPictures)
{
    // 450 files spread over seven folders (i % 7), so progress is counted across the whole walk
    // and not per folder.
    for (int i = 0; i < 450; ++i)
        dir.createFile(QStringLiteral("P/%1/p%2.jpg").arg(i % 7).arg(i), 16'384);
    QStringList texts;
    EXPECT_EQ(PhotoDiscovery::findImages(dir.path(QStringLiteral("P")), [&](const QString& t) { texts.append(t); }, testSettings().exclusions, walks).size(),
              450);
    // No message for the last 50: progress is reported only at each full 200.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Found 200 photos…"), QStringLiteral("Found 400 photos…")}));
}

TEST_F(PhotoDiscoveryTest, FindsScreenshotsByNameOrByTheToolThatWroteThemDownToFourLevels)
{
    // By name, "Screenshot" and "Screen Shot" both count, an SVG counts, a text file and a file in
    // a hidden folder do not.
    dir.createFile(QStringLiteral("Desktop/Screenshot from 2024-01-01.png"), 100);
    dir.createFile(QStringLiteral("Desktop/Screen Shot 2020-01-01 at 10.00.00.png"), 100);
    dir.createFile(QStringLiteral("Desktop/Screenshot vector.svg"), 100);
    // A file in a/b/c is found; one a level deeper, in a/b/c/d, is not.
    dir.createFile(QStringLiteral("Desktop/a/b/c/Screenshot four.png"), 100);
    dir.createFile(QStringLiteral("Desktop/a/b/c/d/Screenshot five.png"), 100);
    dir.createFile(QStringLiteral("Desktop/.hidden/Screenshot hidden.png"), 100);
    dir.createFile(QStringLiteral("Desktop/Screenshot notes.txt"), 100);
    // This lower-case name with no Software text is not listed.
    png(QStringLiteral("Downloads/screenshot 1.png"));
    png(QStringLiteral("Downloads/capture.png"), QStringLiteral("gnome-screenshot"));
    png(QStringLiteral("Downloads/drawing.png"), QStringLiteral("GIMP 2.10"));
    dir.createFile(QStringLiteral("Documents/Screenshot excluded.png"), 100);
    testSettings().exclusions.add(dir.path(QStringLiteral("Documents/Screenshot excluded.png")));

    // Without folders given, the default screenshot folders are searched.
    QStringList found = names(PhotoDiscovery::findScreenshots(testSettings().exclusions), dir.path());
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("Desktop/Screen Shot 2020-01-01 at 10.00.00.png"),
                                  QStringLiteral("Desktop/Screenshot from 2024-01-01.png"),
                                  QStringLiteral("Desktop/Screenshot vector.svg"),
                                  QStringLiteral("Desktop/a/b/c/Screenshot four.png"),
                                  QStringLiteral("Downloads/capture.png")}));
}

TEST_F(PhotoDiscoveryTest, OverlappingFoldersListAScreenshotOnceOldestFirst)
{
    // Desktop/Shots lies inside Desktop, so both scans meet these files, yet each is listed once.
    dir.createFile(QStringLiteral("Desktop/Shots/Screenshot new.png"), 10);
    dir.createFile(QStringLiteral("Desktop/Shots/Screenshot old.png"), 20);
    dir.setModified(QStringLiteral("Desktop/Shots/Screenshot old.png"), QDateTime::currentDateTime().addDays(-90));
    const QList<ScreenshotItem> shots = PhotoDiscovery::findScreenshots(
        {dir.path(QStringLiteral("Desktop")), dir.path(QStringLiteral("Desktop/Shots"))}, testSettings().exclusions);
    ASSERT_EQ(shots.size(), 2);
    // Whichever file comes first must carry its own size (20 for old, 10 for new).
    EXPECT_EQ(shots[0].size, shots[0].url.fileName() == QStringLiteral("Screenshot old.png") ? 20 : 10);
    EXPECT_LE(shots[0].date, shots[1].date);
}

// A screenshot copied or restored with its modification date kept counts from
// that date, though this disk made the file just now; one changed after it was
// made counts from when it was made.
TEST_F(PhotoDiscoveryTest, AScreenshotIsDatedByTheEarlierOfItsCreationAndModification)
{
    const QDateTime restored = QDateTime::currentDateTime().addDays(-90);
    // A day ahead, so any birth time the filesystem gives is earlier and wins; without one, this
    // modification date stands.
    const QDateTime changed = QDateTime::currentDateTime().addDays(1);
    dir.createFile(QStringLiteral("Desktop/Screenshot restored.png"), 10);
    dir.setModified(QStringLiteral("Desktop/Screenshot restored.png"), restored);
    dir.createFile(QStringLiteral("Desktop/Screenshot changed.png"), 10);
    dir.setModified(QStringLiteral("Desktop/Screenshot changed.png"), changed);

    const QList<ScreenshotItem> shots = PhotoDiscovery::findScreenshots({dir.path(QStringLiteral("Desktop"))}, testSettings().exclusions);
    ASSERT_EQ(shots.size(), 2);
    // Ninety days back is earlier than the file's creation just now, so the restored file sorts
    // first.
    EXPECT_EQ(shots[0].url.fileName(), QStringLiteral("Screenshot restored.png"));
    EXPECT_EQ(shots[0].date, restored);
    const QDateTime made = QFileInfo(shots[1].url.toLocalFile()).birthTime();
    EXPECT_EQ(shots[1].date, made.isValid() ? made : changed);
}

TEST_F(PhotoDiscoveryTest, ScreenshotFoldersAreTheHomeFoldersThenThePicturesScreenshotsFolder)
{
    const QStringList base = {dir.path(QStringLiteral("Desktop")), dir.path(QStringLiteral("Downloads")),
                              dir.path(QStringLiteral("Documents"))};
    // With no Pictures folder, only the three home folders are searched.
    EXPECT_EQ(PhotoDiscovery::screenshotFolders(), base);
    dir.createDir(QStringLiteral("Pictures"));
    // Pictures is added once it exists, and Pictures/Screenshots takes its place when that exists.
    EXPECT_EQ(PhotoDiscovery::screenshotFolders(), base + QStringList{dir.path(QStringLiteral("Pictures"))});
    dir.createDir(QStringLiteral("Pictures/Screenshots"));
    EXPECT_EQ(PhotoDiscovery::screenshotFolders(), base + QStringList{dir.path(QStringLiteral("Pictures/Screenshots"))});
}

// The pictures folder is the one user-dirs.dirs names, read by our own bounded reader:
// a FIFO there (which Qt's own reader of that file would wait on for ever) is passed
// by, and the folder is then ~/Pictures.
TEST_F(PhotoDiscoveryTest, ThePicturesFolderComesFromUserDirsWithoutEverWaiting)
{
    const QStringList base = {dir.path(QStringLiteral("Desktop")), dir.path(QStringLiteral("Downloads")),
                              dir.path(QStringLiteral("Documents"))};
    // Without XDG_CONFIG_HOME, user-dirs.dirs is read from .config under the test's home.
    qunsetenv("XDG_CONFIG_HOME");
    dir.createDir(QStringLiteral("Pictures/Screenshots"));
    dir.createDir(QStringLiteral("Bilder/Screenshots"));
    // $HOME is expanded, so Bilder is chosen although Pictures/Screenshots exists too.
    const QString userDirs = dir.createFile(QStringLiteral(".config/user-dirs.dirs"),
                                            QByteArrayLiteral("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    EXPECT_EQ(PhotoDiscovery::screenshotFolders(), base + QStringList{dir.path(QStringLiteral("Bilder/Screenshots"))});

    QFile::remove(userDirs);
    // The file is replaced by a FIFO; returnsOnItsOwn checks the call ends with no writer on the
    // other side, and the folder falls back to Pictures.
    const Fifo fifo(userDirs);
    QStringList folders;
    EXPECT_TRUE(fifo.returnsOnItsOwn([&] { folders = PhotoDiscovery::screenshotFolders(); }));
    EXPECT_EQ(folders, base + QStringList{dir.path(QStringLiteral("Pictures/Screenshots"))});
}

} // namespace
