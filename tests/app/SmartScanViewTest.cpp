/*
 * Drives the Smart Scan view through welcome, scanning, results and done pages over the app's real
 * cleanup, large-files and startup models in a test home. The fixture builds a removal center and
 * the models in SetUp, then a view whose SmartScan flow it parents to the view, so the flow goes
 * when the view is replaced or destroyed. Tests wait on the view's current stage page type or on
 * the flow's phase, and answer removals through the removal center's pending request. The outcome
 * fixture swaps in a cleanup model fed by a fake removal, so each clean's result is chosen by the
 * test.
 */
#include "support/StartupFixture.h"

#include "support/FakeRemoval.h"
#include "support/ScreenShots.h"
#include "app/AppModels.h"
#include "app/AppState.h"
#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/files/Trash.h"
#include "platform/machine/SystemMonitor.h"
#include "removal/RemovalCenter.h"
#include "smartscan/ResultCard.h"
#include "smartscan/SmartScan.h"
#include "smartscan/SmartScanProgress.h"
#include "smartscan/SmartScanResults.h"
#include "smartscan/SmartScanView.h"
#include "smartscan/SmartScanWelcome.h"
#include "startup/StartupModel.h"
#include "support/ScreenShots.h"
#include "support/Wait.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/DoneView.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/TextLabel.h"
#include "util/Pools.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "util/Preferences.h"

namespace {

// The app's real models over a home and a system root of the test's.
class SmartScanViewTest : public StartupHomeTest
{
protected:
    // Declared first, so it is destroyed last, after the removal center and models built over it.
    Pools pools;

    void SetUp() override
    {
        StartupHomeTest::SetUp();
        // The cache and the log are the junk a scan selects; the results test relies on these
        // sizes being below the large-file threshold.
        home.createFile(QStringLiteral("Library/Caches/com.example.browser/cache.db"), 420'000);
        home.createFile(QStringLiteral("Library/Logs/install.log"), 12'000);
        home.createFile(QStringLiteral("Downloads/Setup.dmg"), 800'000); // found, not selected
        // An autostart entry whose program path the test never creates; the results card expects
        // exactly one startup item needing attention.
        home.createFile(QStringLiteral(".config/autostart/tray.desktop"),
                        desktopEntry(QStringLiteral("/opt/tray/gone")));
        // History is written into the test's own data folder, not the home being scanned.
        removal = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, data.path(QStringLiteral("history.json")));
        models = std::make_unique<AppModels>(pools, testSettings().exclusions, *removal);
        makeView();
    }

    // Calling this again replaces the view, and with it the old view's flow, which is how a test
    // leaves Smart Scan and comes back.
    void makeView()
    {
        const SmartScanModels given{models->cleanup(), models->largeFiles(), models->startup(), preferences, monitor};
        // Ownership passes from the unique pointer to the view through setParent below; the view
        // only takes a reference.
        auto* flow = models->newSmartScan().release();
        view = std::make_unique<SmartScanView>(*flow, given, [this](Module module) { state.setModule(module); });
        flow->setParent(view.get());
    }

    template<class Page>
    Page* page() const
    {
        // Yields null while the stage holds any other page, so tests poll it until the wanted page
        // appears.
        return qobject_cast<Page*>(view->stage());
    }

    // Starts the flow directly rather than through the welcome button, then waits up to
    // kPatienceMs for the results page.
    void scanToResults()
    {
        view->flow().runScan();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page<SmartScanResults>() != nullptr; }, kPatienceMs));
    }

    ResultCard* card(Module module) const
    {
        // Null when no card matches; callers dereference the result without checking.
        for (ResultCard* found : page<SmartScanResults>()->cards()) {
            if (found->module() == module)
                return found;
        }
        return nullptr;
    }

    TestDir data;
    SystemMonitor monitor;
    std::unique_ptr<RemovalCenter> removal;
    std::unique_ptr<AppModels> models;
    Preferences preferences{testSettings().defaults};
    AppState state;
    std::unique_ptr<SmartScanView> view;
};

TEST_F(SmartScanViewTest, WelcomeScanningResults)
{
    ASSERT_TRUE(page<SmartScanWelcome>());
    ScreenShots::render(*view, Module::smartScan, QStringLiteral("smartscan-welcome"), {1000, 760});

    page<SmartScanWelcome>()->scanButton()->click();
    SmartScanProgress* progress = page<SmartScanProgress>();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->scanningView()->title(), QStringLiteral("Scanning your computer…"));
    EXPECT_EQ(progress->stepTitles().value(0), QStringLiteral("Looking for junk"));
    // Only the prefix is checked, since the parenthesised part carries the large-file threshold.
    EXPECT_TRUE(progress->stepTitles().value(1).startsWith(QStringLiteral("Finding large files (")));
    EXPECT_EQ(progress->stepTitles().value(2), QStringLiteral("Checking startup items"));
    // All three steps run at once rather than one after another.
    EXPECT_EQ(progress->stepsRunning(), QList<bool>({true, true, true}));
    ScreenShots::render(*view, Module::smartScan, QStringLiteral("smartscan-scanning"), {1000, 760}, false);

    ASSERT_TRUE(QTest::qWaitFor([&] { return page<SmartScanResults>() != nullptr; }, kPatienceMs));
    ScreenShots::render(*view, Module::smartScan, QStringLiteral("smartscan-results"), {1000, 760});
    const CleanupModel& cleanup = models->cleanup();
    EXPECT_EQ(card(Module::cleanup)->value(), formatBytes(cleanup.selectedTotal()));
    EXPECT_EQ(card(Module::cleanup)->text(),
              QStringLiteral("selected of ") + formatBytes(cleanup.total()) + QStringLiteral(" found"));
    // Setup.dmg counts towards the total found but is not selected, so the selected total stays
    // below it.
    EXPECT_LT(cleanup.selectedTotal(), cleanup.total()); // the installer waits for a look
    // The scanned files are all under a megabyte, so none passes the 500 MB threshold.
    EXPECT_EQ(card(Module::largeFiles)->value(), QStringLiteral("0"));
    EXPECT_EQ(card(Module::largeFiles)->text(), QStringLiteral("files over 500 MB · ") + formatBytes(0));
    EXPECT_EQ(card(Module::startup)->value(), QStringLiteral("1"));
    EXPECT_EQ(card(Module::startup)->text(), QStringLiteral("items need your attention"));
    EXPECT_TRUE(card(Module::performance)->value().endsWith(QStringLiteral("% RAM")));
    EXPECT_FALSE(page<SmartScanResults>()->bottomBar()->isActionDisabled());
}

TEST_F(SmartScanViewTest, AScanAskedForAgainWhileTheModelsScanWaitsForThem)
{
    view->flow().runScan();
    // Confirms at least one model is still busy, so the second scan really overlaps the first.
    ASSERT_TRUE(models->largeFiles().scanning() || models->startup().scanning()
                || models->cleanup().phase().kind == CleanupModel::Phase::scanning);
    // Leaving Smart Scan and coming back, then scanning again while the first runs.
    makeView();
    ASSERT_TRUE(page<SmartScanWelcome>());
    scanToResults();
    // Eight categories and one startup item mean the overlapping scans merged rather than adding
    // results twice.
    EXPECT_EQ(models->cleanup().categories().size(), 8); // once each, not twice
    EXPECT_EQ(models->startup().items().size(), 1);
}

TEST_F(SmartScanViewTest, CleansTheSelectedJunkThroughTheReview)
{
    scanToResults();
    const qint64 selected = models->cleanup().selectedTotal();
    ASSERT_GT(selected, 0);

    page<SmartScanResults>()->bottomBar()->actionClicked();
    // The click only queues a removal request; nothing is removed until it is confirmed or
    // cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return removal->pending().has_value(); }, kPatienceMs));
    EXPECT_TRUE(page<SmartScanResults>()->bottomBar()->isActionDisabled()); // cleaning
    // Cancelling returns the flow to results and leaves the cache file on disk.
    removal->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->flow().phase() == SmartScan::Phase::results; }, kPatienceMs));
    EXPECT_TRUE(TestDir::exists(home.path(QStringLiteral("Library/Caches/com.example.browser/cache.db"))));

    page<SmartScanResults>()->bottomBar()->actionClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return removal->pending().has_value(); }, kPatienceMs));
    // Confirms the very request that is pending, so the removal proceeds.
    removal->confirm(*removal->pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page<DoneView>() != nullptr; }, kPatienceMs));
    EXPECT_GT(view->flow().freed(), 0);
    EXPECT_FALSE(TestDir::exists(home.path(QStringLiteral("Library/Caches/com.example.browser/cache.db"))));
    // Unselected items survive the clean.
    EXPECT_TRUE(TestDir::exists(home.path(QStringLiteral("Downloads/Setup.dmg"))));
    ScreenShots::render(*view, Module::smartScan, QStringLiteral("smartscan-done"), {1000, 760});
}

// Junk goes to the Trash by the preference, but what is in the Trash already is
// deleted: the finished page says the junk was removed, not moved to the Trash.
TEST_F(SmartScanViewTest, TheFinishedPageSaysWhatHappenedNotWhatWasAsked)
{
    preferences.setJunkToTrash(true);
    // The file is put in the Trash before the scan, so cleaning deletes it outright rather than
    // moving it again.
    ASSERT_TRUE(Trash::moveToTrash(home.createFile(QStringLiteral("old/movie.mkv"), 900'000)).ok());
    scanToResults();
    page<SmartScanResults>()->bottomBar()->actionClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return removal->pending().has_value(); }));
    removal->confirm(*removal->pending());
    // Given a longer wait than kPatienceMs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page<DoneView>() != nullptr; }, 20000));
    QStringList texts;
    for (const TextLabel* label : view->stage()->findChildren<TextLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Junk removed. Check Large & Old Files and Startup & Security for anything else worth a look.")))
        << texts.join(u'|').toStdString();
    // The item already in the Trash is gone for good.
    EXPECT_FALSE(TestDir::exists(Trash::filesFolder() + QStringLiteral("/movie.mkv")));
    preferences.setJunkToTrash(false);
}

// The junk model answered by a removal of the test's: the clean fails, partly
// fails or succeeds as the test says.
class SmartScanOutcomeTest : public SmartScanViewTest
{
protected:
    void SetUp() override
    {
        SmartScanViewTest::SetUp();
        // Rebuilds the view so its flow and its cards use this fixture's cleanup model instead of
        // the app's.
        const SmartScanModels given{cleanup, models->largeFiles(), models->startup(), preferences, monitor};
        auto* flow = new SmartScan(SmartScan::Steps::of(cleanup, models->largeFiles(), models->startup()));
        view = std::make_unique<SmartScanView>(*flow, given, [](Module) {});
        flow->setParent(view.get());
    }

    // The page watches the junk model of this fixture: it goes first.
    void TearDown() override
    {
        // Without this reset the base's view, a base member, would outlive the cleanup model, a
        // derived member destroyed first, while still watching it.
        view.reset();
        SmartScanViewTest::TearDown();
    }

    QStringList pageTexts() const
    {
        QStringList texts;
        for (const TextLabel* label : view->stage()->findChildren<TextLabel*>())
            texts.append(label->text());
        return texts;
    }

    FakeRemoval fake;
    // Declared after the fake so the fake exists when its step is handed over here.
    CleanupModel cleanup{pools, testSettings().exclusions, fake.step()};
};

// Only a clean that removed something is done; a failure is told in the removal's
// own words, on the results page when nothing went, on the done page otherwise.
TEST_F(SmartScanOutcomeTest, TheFinishedPageIsForRemovalsAndSaysWhyItemsFailed)
{
    // This wording comes back unchanged on whichever page shows the failure.
    const QString readOnly = QStringLiteral("\u201Ccache.db\u201D could not be moved to the Trash: its drive is read-only.");
    const struct
    {
        const char* name;
        int removed;
        bool done;
        QString text;
    } cases[] = {
        {"fails", 0, false, QStringLiteral("2 item(s) could not be removed. ") + readOnly},
        {"partly fails", 1, true, QStringLiteral("1 item(s) could not be removed. ") + readOnly},
        {"succeeds", 2, true,
         QStringLiteral("Junk removed. Check Large & Old Files and Startup & Security for anything else worth a look.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rescans in the same fixture, selecting the cache and the log afresh.
        scanToResults();
        QList<QUrl> selected;
        for (const JunkCategory& category : cleanup.categories()) {
            for (const JunkItem& item : category.items) {
                if (item.selected)
                    selected.append(item.url);
            }
        }
        ASSERT_EQ(selected.size(), 2);
        page<SmartScanResults>()->bottomBar()->actionClicked();
        // The fake reports the first removed items of the selection as gone and the rest as failed
        // with the given reason.
        fake.answer(partlyRemoved(selected, c.removed, readOnly));
        // Zero removed keeps the flow on results; one or more reaches done.
        const SmartScan::Phase expected = c.done ? SmartScan::Phase::done : SmartScan::Phase::results;
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->flow().phase() == expected; }, kPatienceMs));
        if (c.done) {
            // The cleaned size expected is 4096 bytes per removed item, e.g. 4096 for the partly
            // failing case.
            EXPECT_TRUE(pageTexts().contains(formatBytes(4096 * c.removed) + QStringLiteral(" cleaned")));
            EXPECT_TRUE(pageTexts().contains(c.text)) << pageTexts().join(u'|').toStdString();
        } else {
            ASSERT_TRUE(page<SmartScanResults>());
            EXPECT_EQ(page<SmartScanResults>()->findChild<ModuleHeader*>()->messageLine()->message(), c.text);
        }
    }
}

TEST_F(SmartScanViewTest, CardsOpenTheirModules)
{
    scanToResults();
    card(Module::startup)->reviewButton()->click();
    EXPECT_EQ(state.module(), Module::startup);
    // Opening the startup card leaves the large-files threshold at 100'000'000; only the
    // large-files card sets it to SmartScan::bigFileSize.
    EXPECT_EQ(models->largeFiles().minSize(), 100'000'000);

    card(Module::largeFiles)->reviewButton()->click();
    EXPECT_EQ(state.module(), Module::largeFiles);
    EXPECT_EQ(models->largeFiles().minSize(), SmartScan::bigFileSize);
}

} // namespace
