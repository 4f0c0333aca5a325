/*
 * Tests for the similar-photos view and its parts. Each view test builds a SimilarPhotosModel on
 * stubbed services: image discovery lists the files of one folder, screenshot discovery returns a
 * fixed list, and removal resolves to an empty outcome, so nothing is deleted. The tests write
 * JPEGs into a temporary home and scan. They wait for the model's results phase, then read or
 * click the results stage's header, cards, tiles, chips and bottom bar. Other tests cover
 * PhotoTile menus, accessibility names and hover, and PhotoThumbs decoding and caching.
 */
#include "PhotoFixture.h"

#include "photos/PhotoGroupCard.h"
#include "photos/PhotoThumbs.h"
#include "photos/PhotoTile.h"
#include "photos/ScreenshotGrid.h"
#include "photos/SimilarList.h"
#include "photos/SimilarPhotosModel.h"
#include "photos/SimilarPhotosView.h"
#include "photos/StrictnessPicker.h"
#include "support/HeardEvents.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/CheckBox.h"
#include "ui/stage/EmptyState.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/TextLabel.h"
#include "ui/lists/TileGrid.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Taken once at static initialisation; the screenshot dates below are offsets from it, so "40 days
// ago" and "10 days ago" stay fixed for the whole run.
const QDateTime now = QDateTime::currentDateTime();

class SimilarPhotosViewTest : public testing::Test
{
protected:
    // Supplies the model's real services and, through interactive() and decoding(), the pool pair
    // handed to cards and tiles.
    Pools pools;

    // Making the temporary folder the home is why expected texts print its Pictures folder as
    // "~/Pictures".
    void SetUp() override { home.becomeHome(); }

    // Pictures written to the home folder: a look-alike pair and a stranger.
    QStringList writePictures()
    {
        // The scene is written twice: as-is at quality 95, and downscaled to 480×360 at quality
        // 60, so the copy differs in size and compression but not in content.
        const QImage scene = PhotoFixture::picture(640, 480);
        home.createDir(QStringLiteral("Pictures"));
        PhotoFixture::write(home.path(QStringLiteral("Pictures/beach.jpg")), PhotoFixture::jpeg(scene, 95));
        PhotoFixture::write(home.path(QStringLiteral("Pictures/beach copy.jpg")),
                            PhotoFixture::jpeg(scene.scaled(480, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 60));
        // Generated at 480×640 and rotated 90 degrees, the stranger ends up landscape like the
        // scene, so only its content sets it apart; the tests expect one group of two among three
        // photos.
        PhotoFixture::write(home.path(QStringLiteral("Pictures/night.jpg")),
                            PhotoFixture::jpeg(PhotoFixture::picture(480, 640).transformed(QTransform().rotate(90))));
        // The names come back in writing order; the callers in this file ignore them.
        return {QStringLiteral("beach.jpg"), QStringLiteral("beach copy.jpg"), QStringLiteral("night.jpg")};
    }

    // Only discovery and removal are replaced; every other service is the real one built over the
    // test settings' exclusions and the fixture's pools.
    std::unique_ptr<SimilarPhotosModel> makeModel(QList<ScreenshotItem> shots = {})
    {
        SimilarPhotosModel::Services services = SimilarPhotosModel::Services::real(testSettings().exclusions, pools);
        // Lists only the files directly inside root, sorted by name, with no recursion; it never
        // reports progress or checks the stop token.
        services.findImages = [](const QString& root, const PhotoAnalysis::Progress&, std::stop_token) {
            QList<QUrl> urls;
            // Byte-wise name order puts "beach copy.jpg" before "beach.jpg" (a space sorts before
            // a dot), yet the results test expects beach.jpg first, so card order follows the
            // keeper, not this listing.
            for (const QString& name : QDir(root).entryList(QDir::Files, QDir::Name))
                urls.append(QUrl::fromLocalFile(QDir(root).filePath(name)));
            return urls;
        };
        // The list is captured by value, so the lambda stays valid after makeModel returns.
        services.findScreenshots = [shots](std::stop_token) { return shots; };
        // The removal callback answers at once with an empty optional, so a removal never reaches
        // the disk.
        return std::make_unique<SimilarPhotosModel>(
            pools,
            [](const RemovalPlan&) { return QtFuture::makeReadyFuture(std::optional<RemovalOutcome>()); }, services);
    }

    // Starts a scan and waits up to kPatienceMs for the results phase; processEvents then lets
    // queued updates reach the widgets before anything is read. A failed ASSERT here returns only
    // from this helper, so the calling test carries on.
    static void scanned(SimilarPhotosView& view)
    {
        view.model().scan();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.model().phase() == SimilarPhotosModel::Phase::results; }, kPatienceMs));
        QCoreApplication::processEvents();
    }

    // The cast yields null when the stage is not a results page, which is why tests check the
    // pointer before using it.
    static SimilarPhotosResults* results(SimilarPhotosView& view)
    {
        return qobject_cast<SimilarPhotosResults*>(view.stage());
    }

    // A 900×700 widget grabbed on a screen with pixel ratio 2 gives a 1800×1400 image, so the
    // expected size is scaled by devicePixelRatioF.
    static bool renders(QWidget& widget)
    {
        widget.resize(900, 700);
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        return !image.isNull() && image.size() == QSize(900, 700) * widget.devicePixelRatioF();
    }

    TestDir home;
};

// The folder chooser always answers /srv/photos, whatever it is handed.
TEST_F(SimilarPhotosViewTest, AFirstVisitOffersThePicturesFolderAtNormalStrictness)
{
    const auto model = makeModel();
    SimilarPhotosView view(*model, [this](const QString&) { return std::optional<QString>(QStringLiteral("/srv/photos")); });
    ASSERT_NE(view.folderLine(), nullptr);
    EXPECT_EQ(view.folderLine()->text(), QStringLiteral("Folder: ~/Pictures"));
    // Three preset folder buttons, with the first (Pictures) ticked on a first visit.
    ASSERT_EQ(view.folderButtons().size(), 3);
    EXPECT_EQ(view.folderButtons()[0]->symbol(), QStringLiteral("checkmark"));
    EXPECT_TRUE(view.folderButtons()[1]->symbol().isEmpty());
    EXPECT_TRUE(view.folderButtons()[2]->symbol().isEmpty());
    EXPECT_EQ(view.strictnessPicker()->picker()->selection().toInt(), int(Strictness::normal));
    EXPECT_EQ(view.strictnessPicker()->picker()->toolTip(), QStringLiteral("Bursts, retakes and edited copies"));

    // Picking the second preset moves both the folder line and the tick.
    view.folderButtons()[1]->click();
    EXPECT_EQ(view.folderLine()->text(), QStringLiteral("Folder: ~/Desktop"));
    EXPECT_EQ(view.folderButtons()[1]->symbol(), QStringLiteral("checkmark"));
    // The "Change…" button is found by title among all GlassButton children; if several match, the
    // last one wins.
    GlassButton* change = nullptr;
    for (GlassButton* button : view.findChildren<GlassButton*>()) {
        if (button->title() == QStringLiteral("Change…"))
            change = button;
    }
    change->click();
    // A chosen folder outside the presets leaves every preset button unticked.
    EXPECT_EQ(view.folderLine()->text(), QStringLiteral("Folder: /srv/photos"));
    for (GlassButton* button : view.folderButtons())
        EXPECT_TRUE(button->symbol().isEmpty());
    EXPECT_TRUE(renders(view));
}

TEST_F(SimilarPhotosViewTest, ResultsShowEachGroupWithItsKeeperFirst)
{
    writePictures();
    const auto model = makeModel();
    SimilarPhotosView view(*model);
    view.resize(900, 700);
    scanned(view);
    SimilarPhotosResults* page = results(view);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(view.model().groups().size(), 1);
    EXPECT_TRUE(page->header()->title().endsWith(QStringLiteral(" in similar photos")));
    // The stranger counts among the three photos scanned but falls in no group.
    EXPECT_EQ(page->header()->subtitle(),
              QStringLiteral("1 groups among 3 photos in ~/Pictures. The best shot of each group is kept."));
    ASSERT_EQ(page->similarList()->cards().size(), 1);
    PhotoGroupCard* card = page->similarList()->cards()[0];
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("2 similar photos"));
    const QList<PhotoTile*> tiles = card->tiles();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->url().fileName(), QStringLiteral("beach.jpg"));
    // The keeper is marked as such and shows no checkbox; the other photo starts selected, so one
    // photo is counted and the remove action is enabled.
    EXPECT_TRUE(tiles[0]->look().isKeeper);
    EXPECT_FALSE(tiles[0]->checkBox()->isVisible());
    EXPECT_TRUE(tiles[0]->look().caption.endsWith(QStringLiteral(" · 640×480")));
    EXPECT_TRUE(tiles[1]->look().selected);
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("1 photos selected"));
    EXPECT_FALSE(page->bottomBar()->isActionDisabled());

    // (60, 60) lies on the thumbnail; a click on the keeper leaves the selection count at one.
    QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(view.model().similarSelectedCount(), 1) << "tapping the keeper changes nothing";
    // Deselecting the only candidate empties the selection, so the action is disabled.
    QTest::mouseClick(tiles[1], Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(card->selectionLabel()->text(), QStringLiteral("Nothing selected"));
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("0 photos selected"));
    EXPECT_TRUE(page->bottomBar()->isActionDisabled());
    // The checkbox selects the photo again, so the card's label returns to a count.
    tiles[1]->checkBox()->click();
    EXPECT_TRUE(card->selectionLabel()->text().endsWith(QStringLiteral(" selected")));
    EXPECT_TRUE(renders(view));
}

// Whatever the locale's short format holds (the C locale's has seconds).
TEST_F(SimilarPhotosViewTest, AGroupHeaderDatesItsKeeperToTheMinute)
{
    // The default locale is saved and set back at the end; a failed EXPECT does not stop the test,
    // so the restore still runs.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    PhotoItem keeper;
    keeper.url = QUrl::fromLocalFile(home.path(QStringLiteral("a.jpg")));
    // 20:46:12 is expected as "20:46": the card drops the seconds.
    keeper.date = QDateTime(QDate(2026, 12, 14), QTime(20, 46, 12));
    PhotoItem other;
    other.url = QUrl::fromLocalFile(home.path(QStringLiteral("b.jpg")));
    const PhotoGroupCard card({pools.interactive(), pools.decoding()}, PhotoGroup{QUuid::createUuid(), {keeper, other}, keeper.url, {other.url}}, 1);
    EXPECT_EQ(card.dateLabel()->text(), QStringLiteral("14 Dec 2026 20:46"));
    QLocale::setDefault(before);
}

TEST_F(SimilarPhotosViewTest, EmptyResultsSayWhy)
{
    // No Pictures folder exists yet, so the first scan finds no photos at all.
    const auto model = makeModel();
    SimilarPhotosView view(*model);
    scanned(view);
    SimilarPhotosResults* page = results(view);
    EXPECT_EQ(page->header()->title(), QStringLiteral("No similar photos found"));
    EXPECT_EQ(page->similarList()->emptyState()->textLabel()->text(), QStringLiteral("No photos found in ~/Pictures."));
    EXPECT_TRUE(renders(view));

    // Four files end up in Pictures: beach, night, an unreadable notes.jpg and a flat sky.jpg.
    // Only beach and night are compared ("among 2"), notes is reported as unreadable, and sky is
    // counted in neither.
    writePictures();
    QFile::remove(home.path(QStringLiteral("Pictures/beach copy.jpg")));
    home.createFile(QStringLiteral("Pictures/notes.jpg"), QByteArrayLiteral("not a picture"));
    // Read whole, and left out as holding nothing to compare.
    QImage flat(640, 480, QImage::Format_RGB32);
    flat.fill(QColor(40, 90, 160));
    PhotoFixture::write(home.path(QStringLiteral("Pictures/sky.jpg")), PhotoFixture::jpeg(flat));
    scanned(view);
    page = results(view);
    EXPECT_TRUE(page->header()->subtitle().startsWith(QStringLiteral("0 groups among 2 ")));
    EXPECT_EQ(page->similarList()->emptyState()->textLabel()->text(),
              QStringLiteral("Nothing looks alike at this strictness. Try “Loose”."));
    EXPECT_EQ(page->header()->messageLine()->message(), QStringLiteral("1 picture couldn't be read."));
    EXPECT_FALSE(page->header()->messageLine()->isHidden());
    // The screenshots were all read: the line is the similar photos' own.
    view.model().setTab(SimilarPhotosModel::PhotoTab::screenshots);
    EXPECT_TRUE(page->header()->messageLine()->message().isEmpty());
    view.model().setTab(SimilarPhotosModel::PhotoTab::similar);
    EXPECT_EQ(page->header()->messageLine()->message(), QStringLiteral("1 picture couldn't be read."));

    // Pictures found that none could be read are no folder without photos.
    for (const QString& name : {QStringLiteral("beach.jpg"), QStringLiteral("night.jpg")})
        home.createFile(QStringLiteral("Pictures/") + name, QByteArrayLiteral("damaged"));
    scanned(view);
    page = results(view);
    EXPECT_EQ(page->similarList()->emptyState()->textLabel()->text(), QStringLiteral("3 pictures couldn't be read."));
    EXPECT_TRUE(page->header()->messageLine()->message().isEmpty());
}

TEST_F(SimilarPhotosViewTest, TheScreenshotsTabFollowsTheChosenAge)
{
    // One screenshot is 40 days old and one 10 days old, each with its own size.
    const QList<ScreenshotItem> shots = {
        {QUrl::fromLocalFile(home.path(QStringLiteral("Desktop/Screenshot a.png"))), 2000, now.addDays(-40)},
        {QUrl::fromLocalFile(home.path(QStringLiteral("Desktop/Screenshot b.png"))), 3000, now.addDays(-10)}};
    const auto model = makeModel(shots);
    SimilarPhotosView view(*model);
    scanned(view);
    SimilarPhotosResults* page = results(view);
    // The second tab chip switches to screenshots; the default age keeps just one of the two, so
    // its cutoff lies between 10 and 40 days.
    page->tabPicker()->chips()[1]->click();
    EXPECT_EQ(view.model().tab(), SimilarPhotosModel::PhotoTab::screenshots);
    EXPECT_EQ(page->screenshotGrid()->tiles().size(), 1);
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("1 screenshots selected"));
    // The tab chip's label carries the count of screenshots that pass the age filter.
    EXPECT_EQ(page->tabPicker()->chips()[1]->label(), QStringLiteral("Screenshots · 1"));

    // The third age chip sets a 90-day minimum, which neither screenshot meets, so the header,
    // empty state, chip label and count all drop to zero and the action is disabled.
    page->agePicker()->chips()[2]->click();
    EXPECT_EQ(view.model().minAgeDays(), 90);
    EXPECT_EQ(page->header()->title(), QStringLiteral("No old screenshots"));
    EXPECT_EQ(page->header()->subtitle(), QStringLiteral("0 of 2 screenshots are older than 90 days."));
    EXPECT_EQ(page->screenshotGrid()->emptyState()->textLabel()->text(),
              QStringLiteral("No screenshots older than 90 days on your Desktop, Downloads or Documents."));
    EXPECT_EQ(page->tabPicker()->chips()[1]->label(), QStringLiteral("Screenshots · 0"));
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("0 screenshots selected"));
    EXPECT_TRUE(page->bottomBar()->isActionDisabled());

    // The first age chip lets both screenshots through. The second tile is expected to be
    // unselected and to offer no Keep.
    page->agePicker()->chips()[0]->click();
    ASSERT_EQ(page->screenshotGrid()->tiles().size(), 2);
    EXPECT_FALSE(page->screenshotGrid()->tiles()[1]->look().selected);
    EXPECT_FALSE(page->screenshotGrid()->tiles()[1]->look().canKeep);
    EXPECT_TRUE(renders(view));
}

// Reads the action texts in order and deletes the menu it is given, so each makeMenu() result is
// freed here.
QStringList entries(QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    delete menu;
    return texts;
}

TEST(PhotoTileTest, AKeeperOffersOnlyTheFileActionsAndOthersTheirTickAndKeep)
{
    Pools pools;
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nowhere/a.jpg"));
    // Going by the menus expected below, the three flags after the caption read as keeper,
    // selected and can-keep.
    PhotoTile keeper({pools.interactive(), pools.decoding()}, url, {QStringLiteral("1 KB · —"), true, false, true}, Qt::red);
    // A keeper offers no Keep and no selection change, only the file actions.
    EXPECT_EQ(entries(keeper.makeMenu()), (QStringList{QStringLiteral("Show in Folder"), QStringLiteral("Open")}));
    PhotoTile photo({pools.interactive(), pools.decoding()}, url, {QStringLiteral("1 KB · —"), false, true, true}, Qt::red);
    EXPECT_EQ(entries(photo.makeMenu()), (QStringList{QStringLiteral("Keep This One"), QStringLiteral("Deselect"),
                                                      QStringLiteral("Show in Folder"), QStringLiteral("Open")}));
    // An unselected screenshot that cannot be kept offers Select before the file actions.
    PhotoTile screenshot({pools.interactive(), pools.decoding()}, url, {QStringLiteral("1 KB · 3 days ago"), false, false, false}, Qt::red);
    EXPECT_EQ(entries(screenshot.makeMenu()),
              (QStringList{QStringLiteral("Select"), QStringLiteral("Show in Folder"), QStringLiteral("Open")}));
    EXPECT_EQ(photo.toolTip(), QStringLiteral("/nowhere/a.jpg"));
}

// Global, because a factory installed with QAccessible::installFactory is a plain function and
// cannot capture test state.
QList<QObject*> readingsMade;

// Records each object Qt asks an accessible interface for; returning nullptr leaves the choice to
// the other factories.
QAccessibleInterface* noteReading(const QString&, QObject* object)
{
    readingsMade.append(object);
    return nullptr;
}

// The keeper's painted badge is read with the tile's name, which the tile's
// reading finds for itself: making or restyling tiles makes no reading while no
// one listens.
TEST(PhotoTileTest, AKeepersBadgeIsReadWithItsNameAndMakesNoReadingUnasked)
{
    Pools pools;
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nowhere/a.jpg"));
    // Cleared first, as the list is shared with anything that ran before in this process.
    readingsMade.clear();
    QAccessible::installFactory(&noteReading);
    auto* keeper = new PhotoTile({pools.interactive(), pools.decoding()}, url, {QStringLiteral("1 KB · —"), true, false, true}, Qt::red);
    keeper->setLook({QStringLiteral("2 KB · —"), true, false, true});
    // The factory is removed before the grid is shown, so it only watches construction and
    // restyling.
    QAccessible::removeFactory(&noteReading);
    EXPECT_TRUE(readingsMade.isEmpty());

    TileGrid grid(QStringLiteral("Photos"), 170, 220, 8);
    grid.addTile(keeper);
    grid.resize(400, 300);
    grid.show();
    HeardEvents::Listener listener;
    // With a listener active, the interface is asked for directly; as a keeper, the tile's name
    // carries ", Keep".
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(keeper);
    EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("a.jpg, Keep"));
    // Restyling to a plain selected photo drops ", Keep" and sends exactly one NameChanged for the
    // tile.
    keeper->setLook({QStringLiteral("2 KB · —"), false, true, true});
    EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("a.jpg"));
    EXPECT_EQ(listener.of(QAccessible::NameChanged, keeper).size(), 1);
}

TEST(PhotoTileTest, HoveringAPhotoShowsKeepThis)
{
    Pools pools;
    PhotoTile photo({pools.interactive(), pools.decoding()},
                    QUrl::fromLocalFile(QStringLiteral("/nowhere/a-very-long-name-of-a-photo-taken-on-holiday.jpg")),
                    {QStringLiteral("1 KB · —"), false, false, true}, Qt::red);
    // Sized by heightForWidth, so the tile holds its thumbnail and the texts below it.
    photo.resize(170, photo.heightForWidth(170));
    photo.show();
    QSignalSpy kept(&photo, &PhotoTile::keepRequested);
    QSignalSpy tapped(&photo, &PhotoTile::tapped);
    // Hover is set by sending the enter event directly rather than by moving a real pointer.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&photo, &enter);
    ASSERT_TRUE(photo.isHovered());
    // A click on the hovered Keep button asks for keeping and is not counted as a tap.
    QTest::mouseClick(&photo, Qt::LeftButton, {}, photo.keepButtonRect().center());
    EXPECT_EQ(kept.count(), 1);
    EXPECT_EQ(tapped.count(), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&photo, &leave);
    EXPECT_FALSE(photo.isHovered());
    // Once the pointer has left, (60, 150) lies in the text area below the thumbnail, and a click
    // there still counts as a tap.
    QTest::mouseClick(&photo, Qt::LeftButton, {}, QPoint(60, 150));
    EXPECT_EQ(tapped.count(), 1) << "the texts take part too";
    EXPECT_TRUE(photo.nameLabel()->visibleText().contains(QStringLiteral("…"))) << "one line, shortened in the middle";
}

TEST(PhotoThumbsTest, DecodesOnceAtMostThreeHundredSixtyPixelsAndNeverCachesAFailure)
{
    TestDir dir;
    QImage(8000, 2000, QImage::Format_RGB32).save(dir.path(QStringLiteral("panorama.jpg")), "JPEG");
    const QString text = dir.createFile(QStringLiteral("notes.jpg"), QByteArrayLiteral("not a picture"));
    Pools pools;
    // The longest side is capped at 360: 8000×2000 has a ratio of 4, so it decodes to 360×90.
    EXPECT_EQ(PhotoThumbs::decode(dir.path(QStringLiteral("panorama.jpg")), pools.decoding()).size(), QSize(360, 90));

    QObject context;
    const QUrl panorama = QUrl::fromLocalFile(dir.path(QStringLiteral("panorama.jpg")));
    const int before = PhotoThumbs::decodings();
    QImage shown;
    PhotoThumbs::load({pools.interactive(), pools.decoding()}, panorama, &context, [&](const QImage& image) { shown = image; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isNull(); }, kPatienceMs));
    // The second load is answered from the cache, so the decode counter rises by one only.
    PhotoThumbs::load({pools.interactive(), pools.decoding()}, panorama, &context, [&](const QImage& image) { shown = image; });
    EXPECT_EQ(PhotoThumbs::decodings(), before + 1);

    int answers = 0;
    // Both loads of the unreadable file are issued before waiting; each one decodes, fails and
    // answers with a null image.
    for (int round = 0; round < 2; ++round)
        PhotoThumbs::load({pools.interactive(), pools.decoding()}, QUrl::fromLocalFile(text), &context, [&](const QImage& image) { answers += image.isNull(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 2; }, kPatienceMs));
    // One panorama decode plus two failed decodes gives before + 3, and the failure leaves nothing
    // in the cache.
    EXPECT_EQ(PhotoThumbs::decodings(), before + 3);
    EXPECT_FALSE(PhotoThumbs::cached(QUrl::fromLocalFile(text)));
}

} // namespace
