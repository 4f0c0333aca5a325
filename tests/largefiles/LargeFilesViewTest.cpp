/*
 * Tests the large-files screen against a real LargeFilesModel, checking what the view's stages,
 * header, rows, menus and bottom bar show as the model scans, filters and selects. The fixture
 * builds the model with a fake removal step and a clock fixed at kNow. It gives the view a folder
 * chooser that records each folder it starts from and answers with nextChoice, where an empty
 * optional means no folder was picked. showResults reaches the results stage by finishing a scan
 * of an empty folder and then replacing the file list, so most tests start from a known list.
 * Because the members are built in declaration order, the model exists before the view that refers
 * to it, and the view is destroyed first.
 */
#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFuture>
#include <QPromise>
#include <QTest>

#include <memory>
#include "platform/files/Paths.h"
#include "support/ScreenShots.h"

#include "largefiles/LargeFileList.h"
#include "largefiles/LargeFileRow.h"
#include "largefiles/LargeFilesModel.h"
#include "largefiles/LargeFilesView.h"
#include "platform/desktop/Desktop.h"
#include "removal/Exclusions.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/FilterMenu.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/Pill.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/TextLabel.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The model's clock always returns this, so a file dated kNow.addDays(-45) is exactly 45 days old
// whenever the test runs.
const QDateTime kNow = QDateTime(QDate(2024, 5, 20), QTime(12, 0, 0));

// With no date given, modified stays empty, as for the sample .wav file, so the model must handle
// a file of unknown age.
LargeFile largeFile(const QString& path, qint64 size, std::optional<QDateTime> modified = std::nullopt)
{
    LargeFile file;
    // A fresh id on every call means two calls to sampleFiles give files that differ by id, so
    // tests compare counts and names, not whole lists.
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(path);
    file.size = size;
    file.modified = modified;
    return file;
}

class LargeFilesViewTest : public HomeTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the home folder it prepares exists before the model's root
        // is set to it.
        HomeTest::SetUp();
        // Fonts are loaded before any view is rendered, so text and screenshots are drawn with
        // them.
        Symbols::loadFonts();
        // With the root at home, folder lines and subtitles read the home folder as "~".
        model.setRoot(Paths::home());
    }

    // Shows the result list: a scan of an empty folder, then these files.
    void showResults(const QList<LargeFile>& files)
    {
        // The root is kept so it can be put back after the scan, which keeps the header's "In ~"
        // wording.
        const QString root = model.root();
        model.setRoot(empty.path());
        // A scan that finishes is what moves the view to its results stage; the empty folder makes
        // it finish at once and find nothing.
        ASSERT_TRUE(waitFor(model.scan()));
        model.setRoot(root);
        // setFiles replaces the scan's empty result, so the list shows exactly the given files.
        model.setFiles(files);
        ASSERT_TRUE(results());
    }

    // qobject_cast gives null whenever the current stage is another screen, such as the intro or
    // the progress screen.
    LargeFilesResults* results() const { return qobject_cast<LargeFilesResults*>(view->stage()); }
    // Only the rows the list currently shows, which can be fewer than the model's files until the
    // list is laid out.
    QList<LargeFileRow*> rows() const { return results()->list()->visibleRows(); }

    // The seven sizes add up to 13,886,000,000 bytes, and each is at least 140 MB. The third file
    // is a photo library, which the screen marks as managed and does not let the user tick.
    QList<LargeFile> sampleFiles() const
    {
        const QString h = Paths::home();
        return {
            largeFile(h + QStringLiteral("/Movies/Holiday 2019.mov"), 4'812'000'000, kNow.addDays(-400)),
            largeFile(h + QStringLiteral("/Downloads/Xcode_15.xip"), 3'130'000'000, kNow.addDays(-70)),
            largeFile(h + QStringLiteral("/Pictures/Photos Library.photoslibrary"), 2'650'000'000,
                      kNow.addDays(-2)),
            largeFile(h + QStringLiteral("/VMs/Ubuntu.utm"), 1'940'000'000, kNow.addDays(-45)),
            largeFile(h + QStringLiteral("/Downloads/dataset-archive.zip"), 812'000'000, kNow.addDays(-200)),
            largeFile(h + QStringLiteral("/Music/Live set.wav"), 402'000'000, std::nullopt),
            largeFile(h + QStringLiteral("/Downloads/Installer.dmg"), 140'000'000, kNow.addDays(-12)),
        };
    }

    TestDir empty;
    FakeRemoval removal;
    Pools pools;
    // The model gets the shared test exclusions, the fake removal's step and the fixed clock.
    LargeFilesModel model{pools, testSettings().exclusions, removal.step(), [] { return kNow; }};
    std::optional<QString> nextChoice;
    QStringList chooserStarts;
    // The chooser logs the folder it was opened at and returns nextChoice as it is when the button
    // is clicked.
    std::unique_ptr<LargeFilesView> view = std::make_unique<LargeFilesView>(model, [this](const QString& start) {
        chooserStarts.append(start);
        return nextChoice;
    });
};

TEST_F(LargeFilesViewTest, TheIntroductionNamesTheFolderAndChangeDoesNotScan)
{
    ASSERT_TRUE(qobject_cast<IntroView*>(view->stage()));
    ASSERT_TRUE(view->folderLine());
    EXPECT_EQ(view->folderLine()->text(), QStringLiteral("Scanning: ~"));
    ScreenShots::render(*view, Module::largeFiles, QStringLiteral("large-intro"));

    nextChoice = empty.path();
    // This clicks the intro stage's first GlassButton, the folder button, which opens the chooser
    // at the current root.
    view->stage()->findChild<GlassButton*>()->click();
    EXPECT_EQ(chooserStarts, QStringList({Paths::home()}));
    EXPECT_EQ(view->folderLine()->text(), QStringLiteral("Scanning: ") + prettyPath(empty.path()));
    // Changing the folder on the intro only relabels it: no scan starts and the intro stays.
    EXPECT_FALSE(model.scanning());
    EXPECT_TRUE(qobject_cast<IntroView*>(view->stage()));
}

TEST_F(LargeFilesViewTest, TheProgressScreenCountsFilesChecked)
{
    // The default locale is saved here and restored after the scan, because "3,000" needs the US
    // thousands separator.
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 3,100 entries let the scan pass 3,000, so the report checked below is reached before the
    // scan ends.
    for (int i = 0; i < 3100; ++i)
        home.createFile(QStringLiteral("scan/f%1").arg(i));
    model.setRoot(home.path(QStringLiteral("scan")));
    QStringList atStart; // title and detail of the progress screen as the scan starts
    QString atReport;    // its detail once the report at 3,000 entries is shown
    // On the phase change that starts the scan, the progress screen's title and its "0 files
    // checked" detail are captured.
    QObject::connect(&model, &LargeFilesModel::phaseChanged, [&] {
        auto* scanning = qobject_cast<ScanningView*>(view->stage());
        if (!model.scanning() || !scanning)
            return;
        atStart = QStringList({scanning->title(), scanning->detail()});
        ScreenShots::render(*view, Module::largeFiles, QStringLiteral("large-scanning"), {1000, 720}, false);
    });
    QObject::connect(&model, &LargeFilesModel::currentPathChanged, [&] {
        auto* scanning = qobject_cast<ScanningView*>(view->stage());
        // The detail is read only on the path change where the count is exactly 3,000.
        if (scanning && model.scannedCount() == 3000)
            atReport = scanning->detail();
    });
    ASSERT_TRUE(waitFor(model.scan()));
    QLocale::setDefault(locale);

    EXPECT_EQ(atStart,
              QStringList({QStringLiteral("Finding large files…"), QStringLiteral("0 files checked  ")}));
    const QString prefix = QStringLiteral("3,000 files checked  ");
    ASSERT_TRUE(atReport.startsWith(prefix)) << atReport.toStdString();
    // The rest of the detail is the path reached, written with "~" for home. mid(2) drops "~/", so
    // "~/scan/f17" is looked up as home's "scan/f17".
    const QString path = atReport.mid(prefix.size()); // the entry reached, home written "~"
    EXPECT_TRUE(path.startsWith(QStringLiteral("~/scan/f"))) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path(path.mid(2)))) << path.toStdString();
    EXPECT_TRUE(results());
}

TEST_F(LargeFilesViewTest, TheListShowsVisibleFilesWithTheirTotals)
{
    showResults(sampleFiles());
    // A 50 MB minimum keeps all seven files, because the smallest is 140 MB.
    model.setMinSize(50'000'000);
    EXPECT_EQ(results()->header()->title(), QStringLiteral("7 files · ") + formatBytes(13'886'000'000));
    EXPECT_EQ(results()->header()->subtitle(),
              QStringLiteral("In ~. Pick files to review — nothing is removed until you confirm."));
    EXPECT_EQ(results()->sizeMenu()->label(), QStringLiteral("50 MB+"));
    EXPECT_EQ(results()->ageMenu()->label(), QStringLiteral("Any age"));

    const QList<LargeFileRow*> shown = rows();
    // The list need not have laid out all seven rows, so only the first five are relied on.
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown[0]->file().url.fileName(), QStringLiteral("Holiday 2019.mov"));
    // Row 2 is the photo library: its managed pill shows and its checkbox is disabled, unlike the
    // movie in row 0.
    EXPECT_TRUE(shown[2]->managedPill()->isVisibleTo(shown[2]));
    EXPECT_FALSE(shown[2]->checkBox()->isEnabled());
    EXPECT_FALSE(shown[0]->managedPill()->isVisibleTo(shown[0]));

    // Ticking three of the six selectable files leaves select-all mixed and enables the bottom
    // bar's action.
    model.toggle(model.files()[0]);
    model.toggle(model.files()[1]);
    model.toggle(model.files()[4]);
    EXPECT_EQ(results()->selectionLabel()->text(), QStringLiteral("3 selected"));
    EXPECT_FALSE(results()->bottomBar()->isActionDisabled());
    EXPECT_TRUE(results()->selectAllBox()->isMixed());
    ScreenShots::render(*view, Module::largeFiles, QStringLiteral("large-results"));
}

TEST_F(LargeFilesViewTest, SizeBarsScaleToTheLargestVisibleFile)
{
    showResults({largeFile(QStringLiteral("/d/big.bin"), 5'000'000'000),
                 largeFile(QStringLiteral("/d/half.bin"), 2'500'000'000),
                 largeFile(QStringLiteral("/d/tiny.bin"), 1'000'000)});
    // A minimum of zero keeps the 1 MB file visible.
    model.setMinSize(0);
    // Bars take their width from the laid-out size bar, so the view must be sized and shown, and
    // the test waits for all three rows.
    view->resize(1000, 700);
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows().size() == 3; }, kPatienceMs));
    const QList<LargeFileRow*> shown = rows();
    ASSERT_EQ(shown.size(), 3);
    const qreal full = shown[0]->sizeBar()->width();
    EXPECT_GT(full, 300);
    EXPECT_EQ(shown[0]->barWidth(), full);
    EXPECT_NEAR(shown[1]->barWidth(), full / 2, 0.01);
    // 1 MB out of 5 GB would be under a point even on a 400-point bar (0.08), so the bar is held
    // at 3 points.
    EXPECT_EQ(shown[2]->barWidth(), 3);
}

TEST_F(LargeFilesViewTest, NothingVisible)
{
    // The model's default size filter leaves this 60 MB file out, so everything that depends on
    // visible files reads empty.
    showResults({largeFile(QStringLiteral("/d/a.bin"), 60'000'000)});
    EXPECT_EQ(results()->header()->title(), QStringLiteral("0 files · ") + formatBytes(0));
    EXPECT_TRUE(results()->list()->emptyLabel()->isVisibleTo(results()->list()));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(results()->selectAllBox()->isOn());
    EXPECT_FALSE(results()->selectAllBox()->isMixed());
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled());
    EXPECT_EQ(results()->selectionLabel()->text(), QStringLiteral("Select files to remove"));
}

TEST_F(LargeFilesViewTest, SelectAllCyclesThroughTheSelectableFiles)
{
    showResults({largeFile(QStringLiteral("/d/a.bin"), 300'000'000),
                 largeFile(QStringLiteral("/d/b.bin"), 200'000'000),
                 largeFile(QStringLiteral("/d/L.photoslibrary"), 900'000'000)});
    CheckBox* all = results()->selectAllBox();
    // Select-all ticks only the two plain files. The photo library is never selectable, so the
    // count is 2, not 3.
    all->click();
    EXPECT_TRUE(all->isOn());
    EXPECT_EQ(model.selected().size(), 2);
    model.toggle(model.files()[1]);
    EXPECT_TRUE(all->isMixed());
    // From the mixed state a click ticks every selectable file again; the next click clears them
    // all.
    all->click();
    EXPECT_TRUE(all->isOn());
    all->click();
    EXPECT_TRUE(model.selected().isEmpty());
    EXPECT_FALSE(all->isOn());
}

TEST_F(LargeFilesViewTest, OnlyManagedLibrariesLeaveNothingToSelect)
{
    showResults({largeFile(QStringLiteral("/d/L.photoslibrary"), 900'000'000),
                 largeFile(QStringLiteral("/d/M.musiclibrary"), 800'000'000)});
    results()->selectAllBox()->click();
    EXPECT_TRUE(model.selected().isEmpty());
    EXPECT_FALSE(results()->selectAllBox()->isOn());
    for (LargeFileRow* row : rows()) {
        EXPECT_FALSE(row->checkBox()->isEnabled());
        // Clicking a managed library's row selects nothing, the same as its disabled checkbox.
        emit row->clicked();
    }
    EXPECT_TRUE(model.selected().isEmpty());
}

TEST_F(LargeFilesViewTest, FiltersRelabelTheirMenus)
{
    showResults(sampleFiles());
    const QList<FilterMenu::Choice>& ages = results()->ageMenu()->choices();
    ASSERT_EQ(ages.size(), 5);
    // Each choice's second member is the value that chosen carries. Age choice 1 is 30 days, and
    // size choice 3 (below) is 1 GB.
    emit results()->ageMenu()->chosen(ages[1].second);
    EXPECT_EQ(model.olderThanDays(), 30);
    EXPECT_EQ(results()->ageMenu()->label(), QStringLiteral("Untouched 30+ days"));
    emit results()->sizeMenu()->chosen(results()->sizeMenu()->choices()[3].second);
    EXPECT_EQ(model.minSize(), 1'000'000'000);
    EXPECT_EQ(results()->sizeMenu()->label(), QStringLiteral("1 GB+"));
}

TEST_F(LargeFilesViewTest, FolderButtonRescansOnlyWhenAFolderIsChosen)
{
    showResults(sampleFiles());
    auto* folder = results()->header()->findChildren<GlassButton*>().first();
    ASSERT_EQ(folder->title(), QStringLiteral("Folder…"));
    // phaseChanged counts scans: a scan that starts and then finishes emits it twice.
    QSignalSpy scans(&model, &LargeFilesModel::phaseChanged);
    // With no folder chosen, clicking keeps the root, starts no scan and leaves the list as it
    // was.
    folder->click();
    EXPECT_EQ(model.root(), Paths::home());
    EXPECT_EQ(scans.count(), 0);
    EXPECT_EQ(model.files().size(), sampleFiles().size());

    nextChoice = empty.path();
    folder->click();
    EXPECT_EQ(model.root(), empty.path());
    // Choosing the empty folder rescans it; the second phase change marks the end, after which the
    // list is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scans.count() == 2; }, kPatienceMs));
    EXPECT_TRUE(model.files().isEmpty());
}

TEST_F(LargeFilesViewTest, NeverShowThisAgainDropsTheRowAtOnce)
{
    showResults({largeFile(QStringLiteral("/d/a.bin"), 300'000'000),
                 largeFile(QStringLiteral("/d/b.bin"), 200'000'000)});
    model.toggle(model.files()[0]);
    // The caller owns the menu that makeContextMenu returns, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(rows()[0]->makeContextMenu());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Show in Folder"), QStringLiteral("Open"),
                                   QStringLiteral("Never show this again")}));
    // Never show this again adds the path to the exclusions and drops the row at once. It also
    // drops its tick, so the label goes back to the empty wording.
    menu->actions()[2]->trigger();
    EXPECT_TRUE(testSettings().exclusions.isExcluded(QStringLiteral("/d/a.bin")));
    EXPECT_EQ(model.files().size(), 1);
    EXPECT_EQ(results()->selectionLabel()->text(), QStringLiteral("Select files to remove"));
    EXPECT_EQ(rows()[0]->file().url.fileName(), QStringLiteral("b.bin"));
}

// Nothing here can show or open a file (no file manager on a bus, no opener):
// the screen says so in its message line instead of doing nothing.
TEST_F(LargeFilesViewTest, OpenWithNothingToOpenItSaysSoInTheHeader)
{
    // Only the offscreen platform is sure to have nothing that can open the file.
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "a desktop's own opener would open the file";
    showResults({largeFile(QStringLiteral("/d/a.bin"), 300'000'000)});
    ASSERT_FALSE(results()->header()->messageLine()->isVisibleTo(results()));
    std::unique_ptr<QMenu> menu(rows()[0]->makeContextMenu());
    menu->actions()[1]->trigger(); // "Open"
    EXPECT_TRUE(results()->header()->messageLine()->isVisibleTo(results()));
    EXPECT_EQ(results()->header()->messageLine()->message(), Desktop::openFailedMessage(QStringLiteral("/d/a.bin")));
}

TEST_F(LargeFilesViewTest, ClickingARowTicksItAndReviewSendsThePlan)
{
    showResults({largeFile(QStringLiteral("/d/a.bin"), 300'000'000)});
    emit rows()[0]->clicked();
    EXPECT_TRUE(model.files()[0].selected);
    EXPECT_TRUE(rows()[0]->isSelected());
    // Review sends the removal one plan, holding the single ticked file.
    emit results()->bottomBar()->actionClicked();
    ASSERT_EQ(removal.plans.size(), 1);
    EXPECT_EQ(removal.plans[0].items.size(), 1);
}

} // namespace
