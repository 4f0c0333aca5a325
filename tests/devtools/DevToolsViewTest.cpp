/*
 * Tests the developer-tools view on a real model fed by fake services. The walk yields two dated
 * projects behind a gate, plus one derived-data group and one cache. Each size is the path length
 * times 1000, and the tool states are read from fixture fields. Tests move through the intro,
 * scanning and results stages, look at visible labels and buttons, drive check boxes and keyboard
 * focus, and run command sheets with shell scripts made by ToolRoot. The tool cards are read on
 * the pool from the fixture's state fields, so settle() must finish before a test changes them or
 * the fixture is destroyed.
 */
#include "devtools/DevToolsView.h"

#include "devtools/DevCommands.h"

#include "FakeMeasure.h"
#include "ToolRoot.h"
#include "support/ScreenShots.h"
#include "devtools/DevEntryRow.h"
#include "devtools/DevGroupCard.h"
#include "devtools/DevToolsModel.h"
#include "devtools/DevToolsResults.h"
#include "support/FakeRemoval.h"
#include "support/Wait.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/ClickArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/lists/GroupCardHeader.h"
#include "ui/controls/IconButton.h"
#include "ui/stage/IntroView.h"
#include "ui/lists/LogView.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/controls/PushButton.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/TextLabel.h"
#include "util/Pools.h"
#include "util/Text.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

// Fixed clock for the model: "web" is 200 days old and "api" 2 days old.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0));

// Only labels visible relative to the widget are counted, so the check works whether or not the
// window is on screen.
QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    for (const TextLabel* label : widget->findChildren<TextLabel*>()) {
        if (label->isVisibleTo(widget))
            texts << label->text();
    }
    return texts;
}

// Returns null when no visible button has the title, which tests use to check that a button is
// absent.
GlassButton* button(const QWidget* widget, const QString& title)
{
    for (GlassButton* each : widget->findChildren<GlassButton*>()) {
        if (each->title() == title && each->isVisibleTo(widget))
            return each;
    }
    return nullptr;
}

// The tests pass -1 as the size and leave sizing to the measure service.
DevEntry entry(const char* path, qint64 size, std::optional<QDateTime> changed = std::nullopt)
{
    DevEntry made;
    made.url = QUrl::fromLocalFile(QString::fromUtf8(path));
    made.title = made.url.fileName();
    made.subtitle = QStringLiteral("~/p");
    made.badge = QStringLiteral("node_modules");
    made.selected = true;
    made.size = size;
    made.lastChanged = changed;
    made.icon = QStringLiteral("shippingbox.fill");
    return made;
}

class DevToolsViewTest : public ::testing::Test
{
protected:
    Pools pools;

    DevToolsViewTest()
    {
        services.findProjects = [this](DevWalkProgress& progress, std::stop_token) {
            progress.setCurrent(QStringLiteral("~/src"));
            walk.pass();
            return QList<DevEntry>{entry("/p/web", -1, kNow.addDays(-200)), entry("/p/api", -1, kNow.addDays(-2))};
        };
        services.xcodeGroups = [] {
            DevGroup derived{QStringLiteral("derived"), DevSection::xcode, QStringLiteral("Derived Data"),
                             QStringLiteral("Build products"), QStringLiteral("hammer.fill"), {entry("/x/Shop", -1)},
                             false, std::nullopt};
            return QList<DevGroup>{derived};
        };
        services.cacheEntries = [] { return QList<DevEntry>{entry("/c/npm", -1)}; };
        // Size is the path length times 1000, so "/p/web" and "/c/npm" measure 6000 bytes and
        // "/x/Shop" measures 7000.
        services.measure = measuringEach([](const QString& path) { return qint64(path.size() * 1000); });
        services.readSimulators = [this] { return simulators; };
        services.readBrew = [this] { return brew; };
        services.readDocker = [this] { return docker; };
        // Default tool states: simulators unavailable, Homebrew ready with one cache line, and
        // Docker ready with one Images row. These give the texts ResultsInEverySection looks for.
        simulators.status = DevToolStatus::unavailable(QStringLiteral("Xcode isn't installed or selected."));
        brew = {DevToolStatus::ready(), QStringLiteral("/b/brew"), {QStringLiteral("/cache/a.tar.gz (1MB)")},
                QStringLiteral("1MB")};
        docker.status = DevToolStatus::ready();
        docker.path = QStringLiteral("/d/docker");
        docker.rows = {{QStringLiteral("Images"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1GB"),
                        QStringLiteral("500MB")}};
    }

    DevToolsView* makeView()
    {
        // The view is built on the model and is destroyed before the model is replaced, so no view
        // ever points at a destroyed model.
        view.reset();
        devTools = std::make_unique<DevToolsModel>(pools, testSettings().exclusions, removal.step(), services, [] { return kNow; });
        // The copy callback stores the text in copied, where tests read it back.
        view = std::make_unique<DevToolsView>(pools, *devTools, runner, [this](const QString& text) { copied = text; });
        return view.get();
    }

    // On screen, so that the rows in view are made.
    void show()
    {
        view->resize(1000, 720);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
    }

    ~DevToolsViewTest() override
    {
        // The pending tool reads use the state fields of this fixture, so the fixture has to wait
        // for them before those fields are destroyed.
        if (view)
            settle();
    }

    DevToolsResults* scanned()
    {
        makeView();
        EXPECT_TRUE(waitFor(view->model().scan()));
        // Each tool card is read on its own after the walk.
        settle();
        // Null if the stage is not the results page, which callers assert.
        return qobject_cast<DevToolsResults*>(view->stage());
    }

    // The tool cards are read on the pool from this fixture's states: wait for
    // every read before a test changes a state or the fixture goes away.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const DevToolsModel& model = view->model();
            return !model.docker().status.isChecking() && !model.brew().status.isChecking()
                   && !model.simulators().status.isChecking();
        }, kPatienceMs));
    }

    ToolRoot root;
    FakeRemoval removal;
    DevToolsModel::Services services;
    DevSimulatorState simulators;
    DevBrewState brew;
    DevDockerState docker;
    WorkerGate walk;
    DevCommandRun::Runner runner = &DevProc::run;
    QString copied;
    // Members are destroyed in reverse order, so the view goes before the model and both go before
    // the tool states.
    std::unique_ptr<DevToolsModel> devTools;
    std::unique_ptr<DevToolsView> view;
};

TEST_F(DevToolsViewTest, IntroThenScanningThenMeasuredResults)
{
    makeView();
    ASSERT_TRUE(qobject_cast<IntroView*>(view->stage()));
    ScreenShots::render(*view, Module::devtools, QStringLiteral("devtools-intro"));
    // Closing the walk holds the scanning stage on the walk's "~/src" detail long enough to be
    // checked and rendered.
    walk.close();
    emit qobject_cast<IntroView*>(view->stage())->actionClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* scanning = qobject_cast<ScanningView*>(view->stage());
        return scanning && scanning->detail() == QStringLiteral("~/src");
    }, kPatienceMs));
    ScreenShots::render(*view, Module::devtools, QStringLiteral("devtools-scanning"), {1000, 720}, false);
    walk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<DevToolsResults*>(view->stage()) != nullptr; }, kPatienceMs));
}

TEST_F(DevToolsViewTest, ResultsInEverySection)
{
    DevToolsResults* results = scanned();
    ASSERT_TRUE(results);
    const qint64 total = view->model().total();
    EXPECT_EQ(results->header()->title(), formatBytes(total) + QStringLiteral(" of developer clutter"));
    const QStringList texts = textsIn(results);
    // "4 item(s) selected" counts both projects, the derived-data entry and the cache, all of them
    // selected by entry().
    for (const char* expected : {"PROJECT FOLDERS", "XCODE", "PACKAGE CACHES", "HOMEBREW", "DOCKER", "Derived Data",
                                 "Package manager caches", "Xcode isn't installed or selected.",
                                 "1 item(s) would be removed (dry run).", "Images", "500MB", "4 item(s) selected"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(results->bottomBar()->isActionDisabled());
    ScreenShots::render(*view, Module::devtools, QStringLiteral("devtools-results"), {1000, 1400});

    // The age filter hides young projects but not the header's total.
    results->ageFilter()->setSelection(90);
    // At 90 days, "api" (2 days old) is hidden, so one fewer entry is selected and the card
    // reports one hidden.
    emit results->ageFilter()->activated(90);
    EXPECT_EQ(view->model().projectFilter(), 90);
    EXPECT_TRUE(textsIn(results).contains(QStringLiteral("3 item(s) selected")));
    EXPECT_EQ(results->header()->title(), formatBytes(total) + QStringLiteral(" of developer clutter"));
    const DevGroupCard* projects = results->cards().first();
    EXPECT_TRUE(projects->header()->detailLabel()->text().endsWith(QStringLiteral(" · 1 hidden by filter")));
}

TEST_F(DevToolsViewTest, GroupCardTicksAndEmptyGroup)
{
    DevToolsResults* results = scanned();
    show();
    DevGroupCard* projects = results->cards().first();
    ASSERT_EQ(projects->rowCheckBoxes().size(), 2);
    // Unticking one of the two rows leaves the header mixed; ticking the header then selects every
    // row again.
    emit projects->rowCheckBoxes().first()->clicked();
    EXPECT_EQ(results->cards().first(), projects); // shown again in place
    EXPECT_FALSE(projects->rowCheckBoxes().first()->isOn());
    EXPECT_TRUE(projects->header()->checkBox()->isMixed());
    emit projects->header()->checkClicked();
    EXPECT_TRUE(projects->header()->checkBox()->isOn());
    EXPECT_TRUE(projects->rowCheckBoxes().first()->isOn());

    // A 500-day filter hides both projects (200 and 2 days old), so the card disables its controls
    // and makes no rows.
    view->model().setProjectFilter(500);
    const DevGroupCard* hidden = results->cards().first();
    EXPECT_EQ(hidden->header()->detailLabel()->text(), QStringLiteral("Nothing matches the filter (2 hidden)"));
    EXPECT_FALSE(hidden->header()->checkBox()->isEnabled());
    EXPECT_FALSE(hidden->header()->expandButton()->isEnabled());
    EXPECT_TRUE(hidden->rowCheckBoxes().isEmpty());
}

// 581 project folders: only the rows in view are made, a tick is shown in
// place in a few milliseconds, and the keyboard stays on the box it ticked.
TEST_F(DevToolsViewTest, ALongGroupIsMadeAsItScrollsAndATickKeepsTheFocus)
{
    // 581 projects aged 0 to 580 days; the card holds 300 rows and counts the other 281 in its
    // more-items text.
    services.findProjects = [](DevWalkProgress&, std::stop_token) {
        QList<DevEntry> found;
        for (int i = 0; i < 581; ++i)
            found.append(entry(QStringLiteral("/p/project%1/node_modules").arg(i).toUtf8().constData(), -1,
                               kNow.addDays(-i)));
        return found;
    };
    DevToolsResults* results = scanned();
    show();
    DevGroupCard* projects = results->cards().first();
    const qsizetype made = projects->rowCheckBoxes().size();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 100); // of the 300 rows the card holds
    EXPECT_EQ(projects->moreItemsText(), QStringLiteral("+ 281 more items"));

    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    CheckBox* third = projects->rowCheckBoxes()[2];
    third->setFocus(Qt::TabFocusReason);
    QElapsedTimer clock;
    clock.start();
    // The third row starts selected, so Space unselects it; the card must stay the same object and
    // keep the focus on that box.
    QTest::keyClick(third, Qt::Key_Space);
    QCoreApplication::processEvents();
    const qint64 tickMs = clock.elapsed();
    std::cout << "one tick among 581 project folders: " << tickMs << " ms\n";
    const DevGroup group = view->model().groups(DevSection::projects).first();
    EXPECT_FALSE(view->model().visible(group)[2].selected);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_FALSE(third->isOn());
    EXPECT_EQ(results->cards().first(), projects);

    // Tab walks the rows in their order, and the rows below are made as it goes.
    for (int i = 0; i < 2 * int(made); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After 2 × made Tab presses from row 2, the focus is on row 2 + made, so each row takes two
    // tab stops.
    EXPECT_GT(projects->rowCheckBoxes().size(), made);
    const auto* row = qobject_cast<const DevEntryRow*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->entry().id, view->model().visible(group)[2 + made].id);
}

// Tab meets the parts of the results in the order they show: the header, the
// age filter, each card with its rows, the tool cards, then the bottom bar.
TEST_F(DevToolsViewTest, TabFollowsTheListsOrder)
{
    DevToolsResults* results = scanned();
    show();
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QWidget* rescan = button(results->header(), QStringLiteral("Rescan"));
    ASSERT_TRUE(rescan);
    rescan->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    // Tabs until the focus comes back to a visited widget or there is none, recording each stop
    // once.
    for (QWidget* focused = rescan; focused && !stops.contains(focused); focused = QApplication::focusWidget()) {
        stops.append(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    const QList<DevGroupCard*> cards = results->cards();
    // The cards are projects, derived data and the cache group.
    ASSERT_EQ(cards.size(), 3);
    // indexOf gives -1 for a widget that is never reached, which the first check below catches
    // before the order is compared.
    const auto at = [&stops](const QWidget* widget) { return stops.indexOf(const_cast<QWidget*>(widget)); };
    const QList<qsizetype> order = {
        at(rescan),
        at(results->ageFilter()->findChild<Chip*>()),
        at(cards[0]->header()->checkBox()),
        at(cards[0]->rowCheckBoxes().first()),
        at(cards[0]->rowCheckBoxes().last()),
        at(cards[1]->header()->checkBox()),
        at(cards[2]->rowCheckBoxes().first()),
        at(button(results, QStringLiteral("Remove build cache…"))),
        at(results->bottomBar()->actionCircle()),
    };
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_GE(order[i], 0) << "stop " << i << " is never reached";
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(DevToolsViewTest, ToolCardsInEachState)
{
    simulators.status = DevToolStatus::ready();
    // One unavailable device and one runtime; the runtime list stays hidden until setShowRuntimes
    // is called.
    simulators.unavailable = {{QStringLiteral("iPhone 8"), QStringLiteral("iOS 15 0"), QStringLiteral("U1"), 1000}};
    DevRuntime runtime{QStringLiteral("com.apple.iOS 17'2"), QStringLiteral("iOS 17.2"), QStringLiteral("21C62"),
                       7'000'000'000, std::nullopt, true};
    simulators.runtimes = {runtime};
    // No lines and no size make Homebrew clean, which hides its cleanup button; Docker not running
    // hides the build-cache button.
    brew = {DevToolStatus::ready(), QStringLiteral("/b/brew"), {}, std::nullopt};
    docker.status = DevToolStatus::unavailable(
        QStringLiteral("Docker is installed but not running. Start Docker to see what it can free."));
    DevToolsResults* results = scanned();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().simulators().status.isReady(); }, kPatienceMs));

    QStringList texts = textsIn(results);
    EXPECT_TRUE(texts.contains(QStringLiteral("1 unavailable simulator(s) can't be launched anymore.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Homebrew is already clean.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("0 bytes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Docker is installed but not running. Start Docker to see what it can free.")));
    EXPECT_FALSE(button(results, QStringLiteral("Clean up Homebrew…")));
    EXPECT_FALSE(button(results, QStringLiteral("Remove build cache…")));
    EXPECT_FALSE(texts.contains(QStringLiteral("iOS 17.2")));

    results->simulatorCard()->setShowRuntimes(true);
    EXPECT_TRUE(textsIn(results).contains(QStringLiteral("never used")));
    IconButton* copy = nullptr;
    for (IconButton* each : results->simulatorCard()->findChildren<IconButton*>()) {
        if (each->help() == QStringLiteral("Copy delete command"))
            copy = each;
    }
    ASSERT_TRUE(copy);
    // The copied command puts an id in single quotes when it holds a quote, closing and escaping
    // the quote as '\''. A plain id is left bare, as the next check shows.
    emit copy->clicked();
    EXPECT_EQ(copied, QStringLiteral("xcrun simctl runtime delete 'com.apple.iOS 17'\\''2'"));
    EXPECT_EQ(DevCommands::runtimeDeleteCommand(QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2")),
              QStringLiteral("xcrun simctl runtime delete com.apple.CoreSimulator.SimRuntime.iOS-17-2"));
    ScreenShots::render(*view, Module::devtools, QStringLiteral("devtools-tools"), {1000, 1600});
}

TEST_F(DevToolsViewTest, CommandSheetRunsAndRefreshes)
{
    // The script prints, sleeps a second and prints again, which leaves time to check the sheet
    // while the command runs.
    const QString tool = root.script(QStringLiteral("/bin/prune"), QStringLiteral("echo removing; sleep 1; echo done"));
    docker.path = tool;
    DevToolsResults* results = scanned();
    emit button(results, QStringLiteral("Remove build cache…"))->clicked();
    DevCommandSheet* sheet = view->commandSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->listTitle()->text(), QStringLiteral("WHAT WILL BE REMOVED"));
    EXPECT_EQ(sheet->previewLine(0), QStringLiteral("No unused build cache entries listed."));
    ScreenShots::render(*sheet, Module::devtools, QStringLiteral("devtools-sheet"), {680, 540});

    // While the command runs, Cancel is disabled and reject() does not close the sheet.
    emit sheet->runButton()->clicked();
    EXPECT_TRUE(sheet->commandRun().running());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    sheet->reject(); // Escape while running does nothing
    EXPECT_TRUE(view->commandSheet());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->commandRun().result().has_value(); }, kPatienceMs));
    EXPECT_EQ(sheet->listTitle()->text(), QStringLiteral("OUTPUT"));
    EXPECT_EQ(sheet->output()->text(), QStringLiteral("removing\ndone\n"));
    EXPECT_TRUE(sheet->doneButton()->isVisible() || sheet->doneButton()->isVisibleTo(sheet));

    // Rows are cleared before Done, so the Docker refresh that Done starts is seen as an empty
    // list of rows.
    docker.rows = {};
    emit sheet->doneButton()->clicked();
    EXPECT_FALSE(view->model().pendingCommand());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model().docker().rows.isEmpty(); }, kPatienceMs));
}

TEST_F(DevToolsViewTest, CommandSheetFailureTimeOutAndCancel)
{
    // The runner ignores the timeout it is given and uses 1.2 seconds, so the 30-second script is
    // stopped and reported as a problem.
    runner = [](const QString& exe, const QStringList& args, double) { return DevProc::run(exe, args, 1.2); };
    const QString slow = root.script(QStringLiteral("/bin/slow"), QStringLiteral("echo started; sleep 30"));
    docker.path = slow;
    DevToolsResults* results = scanned();
    emit button(results, QStringLiteral("Refresh"))->clicked(); // the first Refresh is Homebrew's: harmless
    view->model().confirmDockerVolumes();
    DevCommandSheet* sheet = view->commandSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->runButton()->text(), QStringLiteral("Delete for good"));
    emit sheet->runButton()->clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->commandRun().result().has_value(); }, kPatienceMs));
    EXPECT_EQ(sheet->listTitle()->text(), QStringLiteral("OUTPUT — the command reported a problem"));
    EXPECT_TRUE(sheet->output()->text().endsWith(QStringLiteral("(Stopped after 1 seconds without finishing.)")));
    ScreenShots::render(*sheet, Module::devtools, QStringLiteral("devtools-sheet-timeout"), {680, 540});
    emit sheet->doneButton()->clicked();
    settle();

    // The test waits for the refreshed path before building the prune command, so the command uses
    // the failing script. That script exits with 2 and prints nothing.
    docker.path = root.script(QStringLiteral("/bin/fails"), QStringLiteral("exit 2"));
    view->model().refresh(DevRefresh::docker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().docker().path.endsWith(QStringLiteral("fails")); }, kPatienceMs));
    view->model().confirmDockerSystemPrune();
    sheet = view->commandSheet();
    ASSERT_TRUE(sheet);
    emit sheet->runButton()->clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->commandRun().result().has_value(); }, kPatienceMs));
    EXPECT_TRUE(sheet->commandRun().reportedProblem());
    EXPECT_EQ(sheet->output()->text(), QStringLiteral("(no output)"));
    emit sheet->doneButton()->clicked();

    // Rejecting a sheet that is not running closes it and clears the pending command.
    view->model().confirmBrewCleanup();
    sheet = view->commandSheet();
    ASSERT_TRUE(sheet);
    sheet->reject();
    EXPECT_FALSE(view->model().pendingCommand());
}

TEST(DevCommandSheetPreview, ThousandLinesThenACount)
{
    DevCommand command;
    command.title = QStringLiteral("t");
    for (int i = 0; i < 1001; ++i)
        command.preview << QStringLiteral("line %1").arg(i);
    Pools pools;
    DevCommandSheet sheet(pools, command, &DevProc::run);
    EXPECT_EQ(sheet.previewLine(999), QStringLiteral("line 999"));
    EXPECT_EQ(sheet.previewLine(1000), QStringLiteral("+ 1 more"));
    EXPECT_FALSE(sheet.runButton()->isEnabled()); // no program to run
}

} // namespace
