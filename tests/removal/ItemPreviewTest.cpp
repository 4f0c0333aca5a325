/*
 * Tests the item preview in three layers: PreviewLoader's helpers for thumbnails, dates and a
 * folder's biggest entries, then PreviewModel's handling of loads as the focus moves, then the
 * ItemPreview widget that shows them. ManualLoader stands in for the model's loader with promises
 * the test delivers and finishes by hand. That lets each test choose the exact order of partial
 * results, late results and cancellations. Widget tests either wait for the real loader through
 * the thread pool or swap in a ManualLoader via model()->setLoader.
 */
#include "RemovalTestKit.h"
#include "platform/files/DirWalk.h"
#include "removal/ItemPreview.h"
#include "removal/PreviewLoader.h"
#include "removal/PreviewModel.h"
#include "support/HostilePicture.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/FittedImage.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/TextLabel.h"
#include "util/Pools.h"
#include "util/Text.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QPromise>
#include <QTest>

#include <atomic>
#include <map>
#include <memory>

namespace {

using PreviewLoader::FolderEntry;
using PreviewLoader::Preview;

PlanItem itemAt(const QString& path, qint64 size = 1234)
{
    // The fixed reason text comes back word for word in the widget's reasonLabel.
    PlanItem item = planItem(path, size);
    item.reason = QStringLiteral("Left behind by an app you removed.");
    return item;
}

QImage filled(int width, int height, Qt::GlobalColor color)
{
    // A single fill colour lets one pixel, as in pixelColor(0, 0), tell which load's picture is
    // being shown.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void writeImage(const QString& path, const QImage& image, QImageIOHandler::Transformations turn = {})
{
    QImageWriter writer(path);
    // With QImageWriter the rotation is stored as file metadata where the format supports it, not
    // applied to the pixels, so the loader has to read it back.
    writer.setTransformation(turn);
    // An ASSERT failing inside this void helper returns from the helper only; the calling test
    // goes on.
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

// Names of the folder's entries in the order the listing gives them.
QStringList listingOrder(const QString& folder)
{
    QStringList names;
    // Hidden and system entries are included and . and .. are left out, the same set the tests
    // expect biggestEntries to consider.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

// A loader whose loads the test finishes by hand, in any order.
class ManualLoader
{
public:
    PreviewModel::Loader loader()
    {
        // The requested size is ignored. Each call stores a started promise under the item's path,
        // replacing any earlier one for that path. The shared_ptr keeps the promise alive after
        // the lambda returns. The lambda captures this, so the ManualLoader must outlive the model
        // that calls it, which the tests ensure by declaring it first.
        return [this](const PlanItem& item, const QSize&) {
            auto promise = std::make_shared<QPromise<Preview>>();
            promise->start();
            m_pending[item.path()] = promise;
            return promise->future();
        };
    }

    // Hands over what the load has found so far; the load goes on.
    void deliver(const QString& path, const Preview& preview)
    {
        // at() throws std::out_of_range when no load was started for the path. processEvents lets
        // the queued result reach the model before the test looks.
        m_pending.at(path)->addResult(preview);
        QCoreApplication::processEvents();
    }

    void finish(const QString& path, const Preview& preview)
    {
        deliver(path, preview);
        // The result is delivered first, so a finished load always hands over one last preview.
        m_pending.at(path)->finish();
        QCoreApplication::processEvents();
    }

    // This turns true once the model cancels the future it got from this promise.
    bool isCancelled(const QString& path) const { return m_pending.at(path)->isCanceled(); }
    // This counts distinct paths, not calls, since a repeated path replaces its entry.
    int started() const { return int(m_pending.size()); }

private:
    std::map<QString, std::shared_ptr<QPromise<Preview>>> m_pending;
};

TEST(PreviewLoaderTest, ImageThumbnailIsTurnedUprightAndFitsTheBox)
{
    TestDir dir;
    const QString turned = dir.path(QStringLiteral("turned.jpg"));
    writeImage(turned, filled(400, 200, Qt::red), QImageIOHandler::TransformationRotate90);
    const QString wide = dir.path(QStringLiteral("wide.png"));
    writeImage(wide, filled(1000, 500, Qt::blue));
    const QString small = dir.path(QStringLiteral("small.png"));
    writeImage(small, filled(30, 20, Qt::green));

    // turned.jpg stands upright as 200 × 400, and min(260/200, 160/400) = 0.4 gives 80 × 160.
    // wide.png gets min(0.26, 0.32) = 0.26, which gives 260 × 130. small.png already fits and is
    // not enlarged.
    EXPECT_EQ(PreviewLoader::thumbnail(turned, QSize(260, 160)).size(), QSize(80, 160));
    EXPECT_EQ(PreviewLoader::thumbnail(wide, QSize(260, 160)).size(), QSize(260, 130));
    EXPECT_EQ(PreviewLoader::thumbnail(small, QSize(260, 160)).size(), QSize(30, 20));
}

TEST(PreviewLoaderTest, NoThumbnailForWhatIsNoImage)
{
    TestDir dir;
    const QString text = dir.createFile(QStringLiteral("notes.txt"), QByteArray("hello"));
    const QString fake = dir.createFile(QStringLiteral("fake.png"), QByteArray("not a picture"));
    const QString folder = dir.createDir(QStringLiteral("folder.png"));
    writeImage(dir.path(QStringLiteral("real.png")), filled(10, 10, Qt::red));
    const QString link = dir.createSymlink(dir.path(QStringLiteral("real.png")), QStringLiteral("link.png"));

    // The link points at a valid picture and still yields nothing, so links are not followed. A
    // folder with an image name and a missing file also give a null image.
    for (const QString& path : {text, fake, folder, link, dir.path(QStringLiteral("missing.png"))})
        EXPECT_TRUE(PreviewLoader::thumbnail(path, QSize(260, 160)).isNull()) << path.toStdString();
}

// A few kilobytes claiming 45,000 × 45,000 pixels show their icon, undecoded.
TEST(PreviewLoaderTest, NoThumbnailForAPictureClaimingTooManyPixels)
{
    TestDir dir;
    const QString path = dir.createFile(QStringLiteral("claims.jpg"), jpegClaiming(45'000, 45'000));
    EXPECT_TRUE(PreviewLoader::thumbnail(path, QSize(260, 160)).isNull());
}

TEST(PreviewLoaderTest, ModificationDateOfTheItemItself)
{
    TestDir dir;
    dir.createFile(QStringLiteral("old.txt"), 5);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    dir.setModified(QStringLiteral("old.txt"), when);
    EXPECT_EQ(PreviewLoader::modificationDate(dir.path(QStringLiteral("old.txt"))), when);
    // A missing path gives no date rather than an invalid one.
    EXPECT_EQ(PreviewLoader::modificationDate(dir.path(QStringLiteral("missing"))), std::nullopt);
}

TEST(PreviewLoaderTest, BiggestEntriesAreTheSixLargestHiddenAndFoldersIncluded)
{
    TestDir dir;
    const QString folder = dir.createDir(QStringLiteral("App.app"));
    dir.createFile(QStringLiteral("App.app/.hidden-big"), 90'000);
    dir.createFile(QStringLiteral("App.app/Contents/inner/a"), 40'000);
    dir.createFile(QStringLiteral("App.app/Contents/inner/b"), 40'000); // the folder counts its whole subtree
    // This adds file1 to file6 at 10,000 to 60,000 bytes. Ranked with .hidden-big (90,000) and
    // Contents (80,000 from a and b), file2 and file1 fall past the limit of six.
    for (int i = 1; i <= 6; ++i)
        dir.createFile(QStringLiteral("App.app/file%1").arg(i), i * 10'000);

    const QList<FolderEntry> entries = PreviewLoader::biggestEntries(folder);
    QStringList names;
    for (const FolderEntry& entry : entries) {
        names.append(entry.name);
        // Each size is the entry's allocated size on disk, the same measure DirWalk uses, not its
        // byte length.
        EXPECT_EQ(entry.size, DirWalk::allocatedSize(folder + u'/' + entry.name)) << entry.name.toStdString();
    }
    EXPECT_EQ(names,
              QStringList({QStringLiteral(".hidden-big"), QStringLiteral("Contents"), QStringLiteral("file6"),
                           QStringLiteral("file5"), QStringLiteral("file4"), QStringLiteral("file3")}));
}

// A link is listed with nothing of its target, however big, also when it hides in
// a nested folder that counts its whole tree.
TEST(PreviewLoaderTest, LinksAreListedButNeverFollowed)
{
    TestDir dir;
    dir.createFile(QStringLiteral("elsewhere/huge"), 900'000);
    const QString huge = dir.path(QStringLiteral("elsewhere/huge"));
    const QString folder = dir.createDir(QStringLiteral("box"));
    dir.createFile(QStringLiteral("box/small"), 1'000);
    dir.createFile(QStringLiteral("box/nested/deeper/file"), 30'000);
    // This link sits two levels down. nested is expected to weigh exactly the blocks of
    // deeper/file, so the walk must not enter the link.
    dir.createSymlink(dir.path(QStringLiteral("elsewhere")), QStringLiteral("box/nested/deeper/out"));
    dir.createSymlink(huge, QStringLiteral("box/to-file"));
    dir.createSymlink(dir.path(QStringLiteral("elsewhere")), QStringLiteral("box/to-folder"));

    std::map<QString, qint64> sizes;
    for (const FolderEntry& entry : PreviewLoader::biggestEntries(folder))
        sizes[entry.name] = entry.size;

    // Links at the top level are listed with size 0 rather than left out.
    const std::map<QString, qint64> expected = {
        {QStringLiteral("nested"), TestDir::blocksOf(dir.path(QStringLiteral("box/nested/deeper/file")))},
        {QStringLiteral("small"), TestDir::blocksOf(dir.path(QStringLiteral("box/small")))},
        {QStringLiteral("to-file"), 0},
        {QStringLiteral("to-folder"), 0},
    };
    EXPECT_EQ(sizes, expected);
    // This confirms that the target really takes blocks, so the 0 for to-file is not just an empty
    // target.
    EXPECT_GT(TestDir::blocksOf(huge), 0);
}

TEST(PreviewLoaderTest, EqualSizesKeepListingOrderAndFewEntriesAreAllShown)
{
    TestDir dir;
    const QString folder = dir.createDir(QStringLiteral("box"));
    // Four equal sizes in an order that is not alphabetical check that ties keep the listing
    // order. With fewer than six entries, all of them are returned.
    for (const char* name : {"k", "b", "x", "d"})
        dir.createFile(QStringLiteral("box/") + QLatin1String(name), 5'000);

    QStringList names;
    for (const FolderEntry& entry : PreviewLoader::biggestEntries(folder))
        names.append(entry.name);
    EXPECT_EQ(names, listingOrder(folder));
}

TEST(PreviewLoaderTest, OnlyTheFirstTwoHundredListedEntriesAreMeasured)
{
    TestDir dir;
    const QString folder = dir.createDir(QStringLiteral("many"));
    // 250 one-byte files, so only the listing decides which 200 get measured.
    for (int i = 0; i < 250; ++i)
        dir.createFile(QStringLiteral("many/f%1").arg(i), 1);
    const QStringList order = listingOrder(folder);
    ASSERT_EQ(order.size(), 250);
    // Growing files keeps the listing order.
    dir.createFile(QStringLiteral("many/") + order[220], 200'000);
    // order[220] grows to 200,000 bytes but lies past the first 200, so it must never show up.
    // order[10] lies inside that range and must rank first.
    dir.createFile(QStringLiteral("many/") + order[10], 50'000);

    const QList<FolderEntry> entries = PreviewLoader::biggestEntries(folder);
    // Six entries still come from the 200 that were measured.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[0].name, order[10]);
    for (const FolderEntry& entry : entries)
        EXPECT_NE(entry.name, order[220]);
}

TEST(PreviewLoaderTest, NoEntriesForAFileALinkOrAnEmptyFolder)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("plain.txt"), 5);
    const QString empty = dir.createDir(QStringLiteral("empty"));
    dir.createFile(QStringLiteral("full/inside"), 5);
    const QString link = dir.createSymlink(dir.path(QStringLiteral("full")), QStringLiteral("link"));
    // A plain file, an empty folder, a link to a full folder and a missing path each give an empty
    // list.
    for (const QString& path : {file, empty, link, dir.path(QStringLiteral("missing"))})
        EXPECT_TRUE(PreviewLoader::biggestEntries(path).isEmpty()) << path.toStdString();
}

// The picture and the date come first; a folder's list follows in a second
// delivery once its walk is done.
TEST(PreviewLoaderTest, LoadsTheQuickFactsFirstAndAFoldersListSecond)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("notes.txt"), 10);
    const QString folder = dir.createDir(QStringLiteral("box"));
    dir.createFile(QStringLiteral("box/inside"), 5'000);
    // load runs on the test thread and gets a private pool for its walks. loadAll then finishes
    // the promise and collects every result in the order it was added.
    QThreadPool walks;
    const auto loadAll = [&walks](const QString& path) {
        QPromise<Preview> promise;
        promise.start();
        PreviewLoader::load(promise, path, QSize(260, 160), &walks);
        promise.finish();
        return promise.future().results();
    };

    const QList<Preview> ofFile = loadAll(file);
    ASSERT_EQ(ofFile.size(), 1);
    EXPECT_TRUE(ofFile[0].modified.has_value());

    const QList<Preview> ofFolder = loadAll(folder);
    ASSERT_EQ(ofFolder.size(), 2);
    EXPECT_TRUE(ofFolder[0].modified.has_value());
    EXPECT_TRUE(ofFolder[0].contents.isEmpty());
    // The second delivery carries the date again, so that preview holds every fact on its own.
    EXPECT_EQ(ofFolder[1].modified, ofFolder[0].modified);
    ASSERT_EQ(ofFolder[1].contents.size(), 1);
    EXPECT_EQ(ofFolder[1].contents[0].name, QStringLiteral("inside"));
}

TEST(PreviewLoaderTest, AStoppedWalkEndsBetweenEntriesWithNothing)
{
    TestDir dir;
    const QString folder = dir.createDir(QStringLiteral("many"));
    for (int i = 0; i < 20; ++i)
        dir.createFile(QStringLiteral("many/f%1").arg(i), 100);
    int asked = 0;
    QThreadPool walks;

    // The stop check answers false three times and true from the fourth ask on. asked being
    // exactly 4 shows that the walk stops at the first true answer and returns nothing of what it
    // had measured.
    const QList<FolderEntry> entries = PreviewLoader::biggestEntries(folder, &walks, [&asked] { return ++asked > 3; });

    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(asked, 4);
}

TEST(PreviewLoaderTest, AStopWhileAFolderIsMeasuredEndsWithNothing)
{
    TestDir dir;
    const QString folder = dir.createDir(QStringLiteral("box"));
    for (int i = 0; i < 600; ++i)
        dir.createFile(QStringLiteral("box/inner/f%1").arg(i), 1);
    // This is atomic because the walk is handed the walks pool and may ask from one of its
    // threads.
    std::atomic<int> asked = 0;
    QThreadPool walks;

    const QList<FolderEntry> entries = PreviewLoader::biggestEntries(folder, &walks, [&asked] { return ++asked > 1; });

    EXPECT_TRUE(entries.isEmpty());
    EXPECT_GE(asked, 2); // once for the listed folder, then again while it was measured
}

TEST(PreviewModelTest, ALoadThatEndsAfterTheFocusMovedOnIsDropped)
{
    ManualLoader loads;
    Pools pools;
    PreviewModel model(pools);
    model.setLoader(loads.loader());
    const PlanItem first = itemAt(QStringLiteral("/data/first.jpg"));
    const PlanItem second = itemAt(QStringLiteral("/data/second.jpg"));

    model.setItem(first);
    model.setItem(second);
    // Preview braces read {thumbnail, modified, contents}. first's load ends after the focus moved
    // to second, so its red picture and its "old" entry must not show.
    loads.finish(first.path(), {filled(8, 8, Qt::red), {}, {{QStringLiteral("old"), 5}}});
    EXPECT_TRUE(model.loaded().thumbnail.isNull());
    EXPECT_TRUE(model.loaded().contents.isEmpty());

    loads.finish(second.path(), {filled(8, 8, Qt::blue), {}, {}});
    // The blue pixel proves that the picture shown comes from second's own load.
    EXPECT_EQ(model.loaded().thumbnail.pixelColor(0, 0), QColor(Qt::blue));
}

// Each delivery is shown as it comes while its item keeps the focus; losing the
// focus cancels the load, which stops its folder walk, and drops what it still
// delivers.
TEST(PreviewModelTest, ShowsEachDeliveryOfTheFocusedItemAndCancelsTheOthers)
{
    ManualLoader loads;
    Pools pools;
    PreviewModel model(pools);
    model.setLoader(loads.loader());
    const PlanItem folder = itemAt(QStringLiteral("/data/folder"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'600'000'000);

    model.setItem(folder);
    // A partial delivery shows its date at once while contents is still empty; finish then brings
    // the list.
    loads.deliver(folder.path(), {{}, when, {}});
    EXPECT_EQ(model.loaded().modified, when);
    EXPECT_TRUE(model.loaded().contents.isEmpty());
    loads.finish(folder.path(), {{}, when, {{QStringLiteral("inside"), 5}}});
    EXPECT_EQ(model.loaded().contents, QList<FolderEntry>({{QStringLiteral("inside"), 5}}));

    const PlanItem other = itemAt(QStringLiteral("/data/other"));
    const PlanItem third = itemAt(QStringLiteral("/data/third"));
    model.setItem(other);
    loads.deliver(other.path(), {{}, when, {}});
    model.setItem(third);
    // Moving on from other cancels other's promise and leaves the new load for third running.
    EXPECT_TRUE(loads.isCancelled(other.path()));
    EXPECT_FALSE(loads.isCancelled(third.path()));
    // The cancelled load still delivers, and the model drops it, leaving third's preview empty.
    loads.finish(other.path(), {{}, when, {{QStringLiteral("late"), 5}}});
    EXPECT_EQ(model.loaded().modified, std::nullopt);
    EXPECT_TRUE(model.loaded().contents.isEmpty());
}

TEST(PreviewModelTest, LoadsOncePerItemAndClearsAtOnceOnChange)
{
    ManualLoader loads;
    Pools pools;
    PreviewModel model(pools);
    model.setLoader(loads.loader());
    PlanItem item = itemAt(QStringLiteral("/data/one.png"));
    model.setItem(item);
    loads.finish(item.path(), {filled(8, 8, Qt::red), QDateTime::currentDateTime(), {}});
    ASSERT_FALSE(model.loaded().thumbnail.isNull());

    // This is the same path with a changed include flag.
    item.include = false; // the same item with another tick: no new load
    model.setItem(item);
    EXPECT_EQ(loads.started(), 1);
    EXPECT_FALSE(model.loaded().thumbnail.isNull());
    // The model still takes the changed item even though it starts no new load.
    EXPECT_FALSE(model.item()->include);

    model.setItem(itemAt(QStringLiteral("/data/two.png")));
    EXPECT_EQ(loads.started(), 2);
    // A new path starts a second load and clears the old facts at once.
    EXPECT_TRUE(model.loaded().thumbnail.isNull()); // cleared before the new load ends
    EXPECT_EQ(model.loaded().modified, std::nullopt);

    // No item means no focus, so two.png's late blue result is dropped.
    model.setItem(std::nullopt);
    loads.finish(QStringLiteral("/data/two.png"), {filled(8, 8, Qt::blue), {}, {}});
    EXPECT_TRUE(model.loaded().thumbnail.isNull());
}

class ItemPreviewTest : public ::testing::Test
{
protected:
    // With the temp folder as home, locations read relative to "~".
    void SetUp() override { home.becomeHome(); }

    // Shows the item and waits for its load from the thread pool.
    void showAndWait(const PlanItem& item)
    {
        preview.setItem(item);
        // The "—" placeholder leaving modifiedValue shows that the first delivery has reached the
        // widget; kPatienceMs bounds the wait.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return preview.modifiedValue()->text() != QStringLiteral("—"); }, kPatienceMs));
    }

    TestDir home;
    Pools pools;
    ItemPreview preview{pools};
};

TEST_F(ItemPreviewTest, NoItemShowsOnlyThePlaceholder)
{
    // With no item set, the widget shows only its placeholder.
    EXPECT_TRUE(preview.isShowingPlaceholder());
    EXPECT_FALSE(preview.nameLabel()->isVisibleTo(&preview));
}

TEST_F(ItemPreviewTest, APlainFileShowsItsFactsIconAndNoFolderList)
{
    const QString path = home.createFile(QStringLiteral("notes.txt"), 10);
    showAndWait(itemAt(path, 4'200'000));

    EXPECT_FALSE(preview.isShowingPlaceholder());
    EXPECT_EQ(preview.nameLabel()->text(), QStringLiteral("notes.txt"));
    // The size comes from the plan's 4,200,000, not from the 10-byte file on disk.
    EXPECT_EQ(preview.sizeValue()->text(), formatBytes(4'200'000)); // the plan's figure
    // A file lying directly in home shows just "~".
    EXPECT_EQ(preview.locationValue()->text(), QStringLiteral("~"));
    EXPECT_EQ(preview.reasonLabel()->text(), QStringLiteral("Left behind by an app you removed."));
    EXPECT_NE(preview.modifiedValue()->text(), QStringLiteral("—"));
    EXPECT_TRUE(preview.icon()->isVisibleTo(&preview));
    // A text file gets its icon and no thumbnail.
    EXPECT_FALSE(preview.thumbnail()->isVisibleTo(&preview));
    EXPECT_TRUE(preview.biggestRows().isEmpty());
    EXPECT_TRUE(preview.revealButton()->isVisibleTo(&preview));
    EXPECT_TRUE(preview.openButton()->isVisibleTo(&preview));
}

// An extension id or a profile path has no blank to wrap at: it breaks
// anywhere, and the pane keeps its width, so location, reason and size show.
TEST_F(ItemPreviewTest, ALongUnbrokenNameKeepsToThePane)
{
    // This is a 92-character name and a profile folder over 80 characters, both without a single
    // blank.
    const QString name = QStringLiteral("nkbihfbeogaeaoehlefnkodbefgpgknn") + QString(60, u'x');
    const QString folder = QStringLiteral("Profiles/") + QString(80, u'p') + QStringLiteral(".default-release");
    const QString path = home.createFile(folder + u'/' + name, 10);
    // Sizing to paneWidth and showing the widget makes the layout actually run. The processEvents
    // below lets it settle.
    preview.resize(ItemPreview::paneWidth, 500);
    preview.show();
    showAndWait(itemAt(path, 4'200'000));
    QCoreApplication::processEvents();

    const QWidget* content = preview.widget();
    // The scrolled content never grows wider than the viewport, so nothing scrolls sideways.
    EXPECT_LE(content->width(), preview.viewport()->width());
    for (const TextLabel* label : {preview.nameLabel(), preview.sizeValue(), preview.locationValue(),
                                   preview.reasonLabel()}) {
        // Each label's right edge, in content coordinates, must stay inside the viewport, and its
        // width above 0 shows it was not squeezed away.
        const QRect place(label->mapTo(content, QPoint()), label->size());
        EXPECT_LE(place.right(), preview.viewport()->width()) << label->text().toStdString();
        EXPECT_GT(label->width(), 0);
    }
}

TEST_F(ItemPreviewTest, AFolderListsItsBiggestThings)
{
    const QString folder = home.createDir(QStringLiteral("Projects/build"));
    home.createFile(QStringLiteral("Projects/build/big.o"), 30'000);
    home.createFile(QStringLiteral("Projects/build/small.o"), 10);
    showAndWait(itemAt(folder));

    // A folder's location is its parent, written relative to home.
    EXPECT_EQ(preview.locationValue()->text(), QStringLiteral("~/Projects"));
    // The listing arrives after the date.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.biggestRows().size() == 2; }, kPatienceMs));
    const auto rows = preview.biggestRows();
    EXPECT_EQ(rows[0].first, QStringLiteral("big.o"));
    // Each row shows the formatted allocated size, the same DirWalk measure the loader uses.
    EXPECT_EQ(rows[0].second, formatBytes(DirWalk::allocatedSize(folder + QStringLiteral("/big.o"))));
    EXPECT_EQ(rows[1].first, QStringLiteral("small.o"));
}

TEST_F(ItemPreviewTest, AnImageShowsItsThumbnailInPlaceOfTheIcon)
{
    const QString path = home.path(QStringLiteral("photo.png"));
    writeImage(path, filled(400, 300, Qt::red));
    showAndWait(itemAt(path));
    // The thumbnail may arrive after the date, so this waits a second time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.thumbnail()->image().isNull(); }, kPatienceMs));
    EXPECT_TRUE(preview.thumbnail()->isVisibleTo(&preview));
    EXPECT_FALSE(preview.icon()->isVisibleTo(&preview));
}

// The "Modified" line does not wait for the folder walk.
TEST_F(ItemPreviewTest, TheDateShowsBeforeTheFolderListArrives)
{
    ManualLoader loads;
    // A ManualLoader swapped in through the model lets the test hold back the folder list.
    preview.model()->setLoader(loads.loader());
    const PlanItem folder = itemAt(home.path(QStringLiteral("Projects")));
    const QDateTime when = QDateTime::currentDateTime().addDays(-3);
    preview.setItem(folder);

    loads.deliver(folder.path(), {{}, when, {}});
    // The relative date shows while the list of rows is still empty.
    EXPECT_EQ(preview.modifiedValue()->text(), relativeDate(when));
    EXPECT_TRUE(preview.biggestRows().isEmpty());

    loads.finish(folder.path(), {{}, when, {{QStringLiteral("build"), 30'000}}});
    // The final delivery leaves the date as it was and adds the single row.
    EXPECT_EQ(preview.modifiedValue()->text(), relativeDate(when));
    ASSERT_EQ(preview.biggestRows().size(), 1);
    EXPECT_EQ(preview.biggestRows()[0].first, QStringLiteral("build"));
}

TEST_F(ItemPreviewTest, ALateLoadNeverShowsThePreviousItemsPicture)
{
    ManualLoader loads;
    preview.model()->setLoader(loads.loader());
    const PlanItem photo = itemAt(home.path(QStringLiteral("photo.png")));
    const PlanItem notes = itemAt(home.path(QStringLiteral("notes.txt")));
    preview.setItem(photo);
    preview.setItem(notes);
    // photo's load ends after the focus moved to notes. Its red picture must not show, and the
    // icon stays in place.
    loads.finish(photo.path(), {filled(8, 8, Qt::red), {}, {}});

    EXPECT_EQ(preview.nameLabel()->text(), QStringLiteral("notes.txt"));
    EXPECT_TRUE(preview.thumbnail()->image().isNull());
    EXPECT_TRUE(preview.icon()->isVisibleTo(&preview));
}

} // namespace
