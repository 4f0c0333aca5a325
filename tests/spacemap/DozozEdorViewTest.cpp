/*
 * Tests the map's view layer: the rule that turns sorted entries into donut slices, the chart's
 * arc layout, and the DozozEdorView widget built over a live DozozEdorModel. The fixture makes the
 * model and view together and gives the view a folder-chooser lambda that records each folder it
 * starts at and returns nextChoice, where nullopt stands for a cancelled choice. Tests click rows,
 * breadcrumb buttons, context menu actions and header buttons, or press keys. They then check the
 * model's path and the header texts, row widgets, colours and focus order the view shows, and
 * several render screenshots along the way.
 */
#include "platform/files/Paths.h"
#include "spacemap/SpaceFixture.h"
#include "support/ScreenShots.h"

#include "platform/machine/BlockDevices.h"
#include "removal/Exclusions.h"
#include "spacemap/DozozEdorView.h"
#include "spacemap/SpaceBreadcrumb.h"
#include "spacemap/SpaceList.h"
#include "spacemap/SpacePalette.h"
#include "spacemap/SpaceResults.h"
#include "spacemap/SpaceRow.h"
#include "spacemap/SpaceSlices.h"
#include "ui/controls/ActionCircle.h"
#include "ui/paint/ColorDot.h"
#include "ui/charts/DonutChart.h"
#include "ui/charts/FillBar.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/Pill.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/SymbolImage.h"
#include "ui/controls/TextButton.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "util/Pools.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The url sits under /x/, so the given name is the entry's name.
SpaceItem entry(const QString& name, std::optional<qint64> size)
{
    SpaceItem made;
    made.url = QUrl::fromLocalFile(u"/x/"_s + name);
    made.size = size;
    return made;
}

// Names the entries e0, e1 and so on in the order given; callers pass sizes already sorted.
QList<SpaceItem> entries(const QList<std::optional<qint64>>& sizes)
{
    QList<SpaceItem> made;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        made.append(entry(QStringLiteral("e%1").arg(i), sizes[i]));
    return made;
}

struct SliceCase
{
    const char* name;
    QList<std::optional<qint64>> sorted;
    // The expected slice values in order; this is compared, not the entry sizes.
    QList<double> values; // of the slices, "Other" last when there is one
    // Whether the last slice is the gathered "Other" one.
    bool other;
};

class Slices : public ::testing::TestWithParam<SliceCase>
{
};

TEST_P(Slices, NameTheSevenLargestAndGatherTheRest)
{
    const SliceCase& row = GetParam();
    const QList<DonutChart::Slice> slices = spaceSlices(entries(row.sorted));
    QList<double> values;
    for (const DonutChart::Slice& slice : slices)
        values.append(slice.value);
    EXPECT_EQ(values, row.values);
    // Named slices are all slices but "Other" when there is one; they take palette colours and
    // entry names in order.
    const qsizetype named = row.other ? slices.size() - 1 : slices.size();
    for (qsizetype i = 0; i < named; ++i) {
        EXPECT_EQ(slices[i].color, SpacePalette::colors()[i]);
        EXPECT_EQ(slices[i].label, QStringLiteral("e%1").arg(i));
    }
    if (row.other) {
        EXPECT_EQ(slices.last().label, u"Other"_s);
        EXPECT_EQ(slices.last().color, Theme::white(0.30));
    }
}

// Worked cases: with nine entries, e7 (2) and e8 (1) gather into "Other" as 3; a rest of 0 and
// unmeasured gives no "Other"; unmeasured entries in the top seven still get slices, valued 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, Slices,
    ::testing::Values(SliceCase{"Empty", {}, {}, false},
                      SliceCase{"SevenOrFewer", {9, 8, 7, 6, 5, 4, 3}, {9, 8, 7, 6, 5, 4, 3}, false},
                      SliceCase{"RestOfOneByteOrMore", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {9, 8, 7, 6, 5, 4, 3, 3}, true},
                      SliceCase{"RestOfNothing", {9, 8, 7, 6, 5, 4, 3, 0, std::nullopt}, {9, 8, 7, 6, 5, 4, 3}, false},
                      SliceCase{"UnmeasuredCountNothing",
                                {5, std::nullopt, std::nullopt},
                                {5, 0, 0},
                                false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DonutChart, ArcsFollowEachOtherWithAGapAndSkipWhatIsTooSmall)
{
    using Arc = DonutChart::Arc;
    // Builds slices with an empty label and a white colour, since only the values matter to the
    // arcs.
    const auto arcs = [](const QList<double>& values) {
        QList<DonutChart::Slice> slices;
        for (double value : values)
            slices.append({{}, value, Qt::white});
        return DonutChart::arcsFor(slices);
    };
    // Values 3 and 1 total 4, so the first arc runs from 0 to 0.75 and the second from 0.75 to 1,
    // each ending one gap early.
    EXPECT_EQ(arcs({3, 1}), (QList<std::optional<Arc>>{Arc{0, 0.75 - DonutChart::gap}, Arc{0.75, 1 - DonutChart::gap}}));
    // Everything 0: the total is held at 1 and nothing is drawn but the ring.
    EXPECT_EQ(arcs({0, 0}), (QList<std::optional<Arc>>{std::nullopt, std::nullopt}));
    // A slice no larger than the gap draws nothing; the next starts after it.
    const auto small = arcs({1000, 2, 998});
    ASSERT_EQ(small.size(), 3);
    EXPECT_TRUE(small[0]);
    EXPECT_FALSE(small[1]);
    // The total is 2000, so the middle slice spans 0.001 and draws nothing, and the third starts
    // at (1000 + 2) / 2000 = 0.501.
    EXPECT_DOUBLE_EQ(small[2]->from, 0.501);
}

class DozozEdorViewTest : public HomeTest
{
protected:
    Pools pools;

    void SetUp() override
    {
        HomeTest::SetUp();
        // Fonts are loaded before any view is built or rendered.
        Symbols::loadFonts();
        map = home.createDir(u"map"_s);
    }

    void makeView(SpaceSizes::Measure measure)
    {
        // The view keeps a reference to this model; model is declared before view, so the view is
        // destroyed first.
        model = std::make_unique<DozozEdorModel>(pools, testSettings().exclusions, removal.step(), std::move(measure));
        // Records each folder the chooser is opened at and answers with nextChoice.
        view = std::make_unique<DozozEdorView>(*model, [this](const QString& start) {
            chooserStarts.append(start);
            return nextChoice;
        });
    }

    // Null while the intro is on the stage, before any map has started.
    SpaceResults* results() const { return view->results(); }
    QList<SpaceRow*> rows() const { return results()->list()->visibleRows(); }
    // Searches only the visible rows and gives nullptr when none has that name.
    SpaceRow* rowNamed(const QString& name) const
    {
        for (SpaceRow* row : rows()) {
            if (row->item().name() == name)
                return row;
        }
        return nullptr;
    }

    // Renders the view for the dozozEdor module at 1100 by 760 under the given name.
    QImage shot(const QString& name) { return ScreenShots::render(*view, Module::dozozEdor, name, {1100, 760}); }

    // Maps a folder holding a folder and a file; false when it does not finish.
    bool mapFolderAndFile()
    {
        home.createFile(u"map/folder/inner"_s, 10'000);
        home.createFile(u"map/file"_s, 10'000);
        makeView(counted.measure());
        model->start(map);
        return waitUntilMeasured(*model);
    }

    QString map;
    FakeRemoval removal;
    CountedMeasure counted;
    std::unique_ptr<DozozEdorModel> model;
    std::unique_ptr<DozozEdorView> view;
    // The start folders the chooser was opened at, in call order.
    QStringList chooserStarts;
    // What the chooser answers next; nullopt is a cancelled choice.
    std::optional<QString> nextChoice;
};

TEST_F(DozozEdorViewTest, IntroUntilTheFirstMapThenMapsHome)
{
    home.createFile(u"file"_s, 10'000);
    makeView(counted.measure());
    auto* intro = qobject_cast<IntroView*>(view->stage());
    ASSERT_NE(intro, nullptr);
    // No results widget exists until a map starts.
    EXPECT_EQ(results(), nullptr);
    EXPECT_FALSE(shot(u"space-intro"_s).isNull());

    // Clicking the intro's action maps home and replaces the intro with results.
    intro->actionCircle()->click();
    EXPECT_TRUE(model->started());
    EXPECT_EQ(model->path(), QStringList{Paths::home()});
    ASSERT_NE(results(), nullptr);
    ASSERT_TRUE(waitUntilMeasured(*model));
    EXPECT_EQ(results()->header()->title(), QFileInfo(Paths::home()).fileName());
}

TEST_F(DozozEdorViewTest, LoadingLevelShowsSpinnersAndCountsWhatIsLeft)
{
    home.createFile(u"map/a/x"_s, 10'000);
    home.createFile(u"map/b"_s, 20'000);
    GatedMeasure gate;
    makeView(gate.measure());
    model->start(map);
    ASSERT_NE(results(), nullptr);
    shot(u"space-loading"_s);
    // Title and subtitle are set before any size arrives: the title is the folder name, the
    // subtitle counts the two items still measuring.
    EXPECT_EQ(results()->header()->title(), u"map"_s);
    EXPECT_EQ(results()->header()->subtitle(), u"Measuring 2 items\u2026"_s);
    EXPECT_EQ(results()->totalCaption()->text(), u"measuring\u2026"_s);
    ASSERT_EQ(rows().size(), 2);
    for (SpaceRow* row : rows()) {
        EXPECT_TRUE(row->spinner()->isVisibleTo(row));
        EXPECT_FALSE(row->sizeLabel()->isVisibleTo(row));
        // Unmeasured rows show a spinner instead of a size, and their bars stay at a 3-pixel fill.
        EXPECT_EQ(row->sizeBar()->fillWidth(), 3);
    }
    // With nothing measured the chart total is 0, so every arc is skipped.
    for (const auto& arc : DonutChart::arcsFor(results()->chart()->slices()))
        EXPECT_FALSE(arc);

    gate.release();
    ASSERT_TRUE(waitUntilMeasured(*model));
    // Once measured, the subtitle pairs the formatted total with the row count.
    EXPECT_EQ(results()->header()->subtitle(), formatBytes(model->total()) + u" in 2 items"_s);
    EXPECT_EQ(results()->totalCaption()->text(), u"total"_s);
    EXPECT_EQ(results()->totalLabel()->text(), formatBytes(model->total()));
}

TEST_F(DozozEdorViewTest, FinishedLevelColoursTheSevenLargestAndGreysTheRest)
{
    // Nine files of 10000 to 90000 bytes plus a folder of 200000 give ten rows, the folder
    // largest.
    for (int i = 0; i < 9; ++i)
        home.createFile(QStringLiteral("map/f%1").arg(i), 10'000 * (i + 1));
    home.createFile(u"map/folder/deep/x"_s, 200'000);
    makeView(counted.measure());
    model->start(map);
    ASSERT_TRUE(waitUntilMeasured(*model));
    EXPECT_FALSE(shot(u"space-finished"_s).isNull());

    const QList<SpaceRow*> shown = rows();
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.first()->item().name(), u"folder"_s);
    // Only folder rows show a chevron; the last row is the smallest file.
    EXPECT_TRUE(shown.first()->chevron()->isVisibleTo(shown.first()));
    EXPECT_FALSE(shown.last()->chevron()->isVisibleTo(shown.last()));
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->dot()->color(), i < 7 ? SpacePalette::colors()[i] : Theme::white(0.35)) << i;
    // Seven named slices plus one "Other" for the three smallest rows.
    EXPECT_EQ(results()->chart()->slices().size(), 8);
    EXPECT_EQ(results()->chart()->slices().last().label, u"Other"_s);
}

TEST_F(DozozEdorViewTest, RowsOpenFoldersAndTheBreadcrumbLeadsBack)
{
    ASSERT_TRUE(mapFolderAndFile());

    // Clicking a file row leaves the path unchanged.
    QTest::mouseClick(rowNamed(u"file"_s), Qt::LeftButton);
    EXPECT_EQ(model->path().size(), 1);
    QTest::mouseClick(rowNamed(u"folder"_s), Qt::LeftButton);
    EXPECT_EQ(model->path(), (QStringList{map, map + u"/folder"_s}));
    ASSERT_TRUE(waitUntilMeasured(*model));

    SpaceBreadcrumb* crumbs = results()->breadcrumb();
    ASSERT_EQ(crumbs->buttons().size(), 2);
    // The root crumb is written relative to home; the current crumb is white and earlier ones
    // softer.
    EXPECT_EQ(crumbs->buttons()[0]->text(), u"~/map"_s);
    EXPECT_EQ(crumbs->buttons()[1]->text(), u"folder"_s);
    EXPECT_EQ(crumbs->buttons()[1]->color(), Theme::white());
    EXPECT_EQ(crumbs->buttons()[0]->color(), Theme::softText());
    shot(u"space-inner"_s);

    // Going back to the cached map shows it at once, with no loading.
    crumbs->buttons()[0]->click();
    EXPECT_EQ(model->path(), QStringList{map});
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(results()->header()->title(), u"map"_s);
}

TEST_F(DozozEdorViewTest, ContextMenuRevealsRemovesAndExcludes)
{
    home.createFile(u"map/file"_s, 10'000);
    makeView(counted.measure());
    model->start(map);
    ASSERT_TRUE(waitUntilMeasured(*model));
    SpaceRow* row = rowNamed(u"file"_s);
    ASSERT_NE(row, nullptr);
    std::unique_ptr<QMenu> menu(row->makeContextMenu());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Show in Folder"_s, u"Remove\u2026"_s, u"Never touch this"_s}));

    // "Never touch this" adds the exclusion and leaves the row listed.
    menu->actions()[2]->trigger();
    EXPECT_TRUE(testSettings().exclusions.isExcluded(map + u"/file"_s));
    EXPECT_EQ(model->items().size(), 1);

    // "Remove…" sends one plan to the fake removal, whose answer then drives the model.
    menu->actions()[1]->trigger();
    ASSERT_EQ(removal.plans.size(), 1);
    EXPECT_EQ(removal.plans.first().items.first().path(), map + u"/file"_s);
    RemovalOutcome outcome;
    outcome.removed = {removal.plans.first().items.first().url};
    removal.answer(outcome);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->items().isEmpty(); }, kPatienceMs));
    // With no rows left, the subtitle reads 0 bytes in 0 items.
    EXPECT_EQ(results()->header()->subtitle(), formatBytes(0) + u" in 0 items"_s);
}

TEST_F(DozozEdorViewTest, ANameThatIsNoTextIsMarkedAndNeverOffered)
{
    const QByteArray bad = QFile::encodeName(map) + "/bad\xffname.bin";
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "bytes", 5), 5);
    ::close(fd);
    makeView(counted.measure());
    model->start(map);
    ASSERT_TRUE(waitUntilMeasured(*model));
    ASSERT_EQ(rows().size(), 1);
    SpaceRow* row = rows().first();
    // The row shows its odd-name pill.
    EXPECT_FALSE(row->unreadableNamePill()->isHidden());
    std::unique_ptr<QMenu> menu(row->makeContextMenu());
    QList<bool> enabled;
    for (QAction* action : menu->actions())
        enabled.append(action->isEnabled());
    // Only "Show in Folder" stays enabled; removing and excluding are both disabled for such a
    // row.
    EXPECT_EQ(enabled, (QList<bool>{true, false, false}));
}

// A refusal is said of an entry of the folder on screen: moving to another
// folder clears it. Return opens a folder row as Space does.
TEST_F(DozozEdorViewTest, ReturnOpensAFolderAndTheRefusalStaysWithItsFolder)
{
    ASSERT_TRUE(mapFolderAndFile());
    shot(u"space-refused"_s);
    std::unique_ptr<QMenu> menu(rowNamed(u"file"_s)->makeContextMenu());
    menu->actions()[1]->trigger(); // "Remove…", which the service holds back
    ASSERT_EQ(removal.plans.size(), 1);
    // An empty outcome removes nothing, so the model reports a refusal message.
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->message().isEmpty(); }, kPatienceMs));
    const MessageLine* line = results()->header()->messageLine();
    EXPECT_TRUE(line->isVisibleTo(results()));

    SpaceList* list = results()->list();
    list->setFocus(Qt::TabFocusReason);
    // Selects the folder row by its place among the visible rows, so Return acts on it.
    list->setCurrentIndex(int(rows().indexOf(rowNamed(u"folder"_s))));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(model->path(), (QStringList{map, map + u"/folder"_s}));
    // Entering another folder clears the message and hides its line.
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_FALSE(line->isVisibleTo(results()));

    // The breadcrumb made for the new folder sits between the header and the list for Tab.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QCoreApplication::processEvents(); // new buttons are shown by a queued event
    const QList<TextButton*> crumbs = results()->breadcrumb()->buttons();
    ASSERT_EQ(crumbs.size(), 2);
    crumbs[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(crumbs[1]->hasFocus());
    // Tab from the last crumb reaches the list, and Backtab leads back to it.
    QTest::keyClick(crumbs[1], Qt::Key_Tab);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Backtab);
    EXPECT_TRUE(crumbs[1]->hasFocus());
}

// Mapping the root: the title is the startup volume's name, never the Mac's.
TEST_F(DozozEdorViewTest, TheRootIsTitledByTheStartupVolume)
{
    makeView(counted.measure());
    // The header title is set as soon as the map starts, with no wait for sizes.
    model->start(u"/"_s);
    EXPECT_EQ(results()->header()->title(), BlockDevices::startupVolumeName());
    EXPECT_NE(results()->header()->title(), u"Macintosh HD"_s);
}

TEST_F(DozozEdorViewTest, ChooseFolderStartsANewMapAndRefreshMeasuresAgain)
{
    home.createFile(u"map/file"_s, 10'000);
    home.createFile(u"other/thing"_s, 10'000);
    makeView(counted.measure());
    model->start(map);
    ASSERT_TRUE(waitUntilMeasured(*model));
    const auto button = [this](const QString& title) -> GlassButton* {
        for (GlassButton* found : results()->header()->findChildren<GlassButton*>()) {
            if (found->title() == title)
                return found;
        }
        return nullptr;
    };
    ASSERT_NE(button(u"Choose Folder\u2026"_s), nullptr);

    // nextChoice is still nullopt: the chooser opens at the current map and the map stays.
    button(u"Choose Folder\u2026"_s)->click();
    EXPECT_EQ(chooserStarts, QStringList{map});
    EXPECT_EQ(model->path(), QStringList{map});

    nextChoice = home.path(u"other"_s);
    // A chosen folder starts a new map rooted there.
    button(u"Choose Folder\u2026"_s)->click();
    EXPECT_EQ(model->path(), QStringList{*nextChoice});
    ASSERT_TRUE(waitUntilMeasured(*model));
    const int calls = counted.calls;
    // Refresh measures the current level once more.
    button(u"Refresh"_s)->click();
    ASSERT_TRUE(waitUntilMeasured(*model));
    EXPECT_EQ(counted.calls, calls + 1);
}

} // namespace
