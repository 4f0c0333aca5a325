/*
 * Drives a PrivacyModel against the fake world and review step from PrivacyFakes, with no real
 * files, tools or dialogs. Each test builds the model on the fixture's Pools, scans, then changes
 * the fake world (which browsers are open, which removals fail, whether access is granted) and
 * checks the phase, the selections, the removal plans handed to the review and the message text.
 * Quit requests are checked for running off the main thread and off the scan pools, for asking the
 * user before ending windowless processes, and for completing after the model is gone.
 */
#include "PrivacyFakes.h"
#include "PrivacyFixture.h"

#include "privacy/PrivacyModel.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <mutex>

namespace {

using PrivacyFakes::extension;

// Members are destroyed in reverse order, so the model goes before the review and world it was
// built from, and pools, declared first, outlives them all.
class PrivacyModelTest : public ::testing::Test
{
protected:
    Pools pools;

    // Replaces any existing model with a fresh one and waits for its scan; if waitFor reports
    // false the test is marked failed but still gets the model back.
    PrivacyModel& scanned()
    {
        model = std::make_unique<PrivacyModel>(pools, world.services(), review.step());
        EXPECT_TRUE(waitFor(model->scan()));
        return *model;
    }

    void setOpen(QSet<PrivBrowser> browsers) { world.setOpen(std::move(browsers)); }

    PrivacyFakes::World world;
    PrivacyFakes::Review review;
    std::unique_ptr<PrivacyModel> model;
};

TEST_F(PrivacyModelTest, FreshModelIsIdleAndAScanEndsInResults)
{
    model = std::make_unique<PrivacyModel>(pools, world.services(), review.step());
    EXPECT_EQ(model->phase(), PrivacyModel::Phase::idle);
    EXPECT_EQ(model->tab(), PrivTab(PrivTab::browsers));
    EXPECT_TRUE(model->recentReadable());
    EXPECT_FALSE(model->permissions().has_value());
    EXPECT_EQ(model->quickLookSize(), 0);
    EXPECT_FALSE(model->messageText().has_value());

    QStringList steps;
    // Steps are collected only on phaseChanged while scanning, so the model must emit it for each
    // new step or only the first step would be seen.
    QObject::connect(model.get(), &PrivacyModel::phaseChanged, [&] {
        if (model->phase() == PrivacyModel::Phase::scanning)
            steps.append(model->scanStep());
    });
    const QFuture<void> first = model->scan();
    const QFuture<void> second = model->scan(); // joins the running scan
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    // Two scan() calls while the first still runs give a single scan in the fake world, and both
    // futures finish.
    EXPECT_EQ(world.scans, 1);
    EXPECT_EQ(model->phase(), PrivacyModel::Phase::results);
    EXPECT_TRUE(steps.contains(QStringLiteral("~/Library/Application Support/com.apple.sharedfilelist")));
    EXPECT_TRUE(steps.contains(QStringLiteral("Listing saved Wi\u2011Fi networks\u2026")));
    // The fake findings give 3 browsers with 4500 bytes in all, 3000 of them ticked by default.
    EXPECT_EQ(model->browsers().size(), 3);
    EXPECT_EQ(model->browserTotal(), 4500);
    EXPECT_EQ(model->browserSelected(), 3000);
    EXPECT_TRUE(model->permissions().has_value());
}

TEST_F(PrivacyModelTest, ScanWithoutAccessLeavesPermissionsUnreadAndClearsSelectionsAndMessage)
{
    // Without full disk access the permission store is not read, so permissions() stays unset
    // rather than holding an empty list.
    world.fda = false;
    PrivacyModel& m = scanned();
    EXPECT_FALSE(m.permissions().has_value());
    EXPECT_FALSE(m.hasFDA());
    // Selections and a message made after the first scan must all be dropped by the second one.
    m.toggleExtension(m.extensions()[0].id);
    m.toggleNetwork(QStringLiteral("Home"));
    m.setMessage(QStringLiteral("old"));
    ASSERT_TRUE(waitFor(m.scan()));
    EXPECT_TRUE(m.selectedExtensions().isEmpty());
    EXPECT_TRUE(m.selectedNetworks().isEmpty());
    EXPECT_FALSE(m.messageText().has_value());
}

TEST_F(PrivacyModelTest, TabsAreExactTexts)
{
    // Tab texts match exactly: the ASCII hyphen does not match, the non-breaking hyphen U+2011
    // does.
    EXPECT_FALSE(PrivTab::fromRawValue(QStringLiteral("Wi-Fi")));
    EXPECT_EQ(PrivTab::fromRawValue(QStringLiteral("Wi\u2011Fi")), PrivTab(PrivTab::wifi));
    // U+2011 takes three bytes in UTF-8, so "Wi", the hyphen and "Fi" come to 2 + 3 + 2 = 7 bytes.
    EXPECT_EQ(PrivTab(PrivTab::wifi).rawValue().toUtf8().size(), 7);
}

TEST_F(PrivacyModelTest, CleanBrowsersSkipsOpenBrowsersAndSaysSo)
{
    PrivacyModel& m = scanned();
    // The chrome entry is marked open only after the scan, so its ticks still count but cleaning
    // must leave its data.
    setOpen({PrivBrowser::chrome});
    m.toggleCategory(PrivBrowser::chrome, PrivDataKind::cookies);
    m.toggleCategory(PrivBrowser::brave, PrivDataKind::cache); // off
    m.toggleCategory(PrivBrowser::brave, PrivDataKind::history); // ticked, empty: adds nothing
    // Of all the ticked categories only the firefox cache has files in a closed browser, so the
    // plan holds the single item /f/cache and its note names the open browser.
    ASSERT_TRUE(waitFor(m.cleanBrowsers()));
    ASSERT_EQ(review.plans.size(), 1);
    const RemovalPlan& plan = review.plans[0];
    EXPECT_EQ(plan.title, QStringLiteral("Browser data"));
    EXPECT_EQ(plan.module, QStringLiteral("Privacy"));
    EXPECT_EQ(plan.note, QStringLiteral("Skipped because still open: Google Chrome."));
    ASSERT_EQ(plan.items.size(), 1);
    EXPECT_EQ(plan.items[0].path(), QStringLiteral("/f/cache"));
    EXPECT_EQ(plan.items[0].reason, QStringLiteral("Firefox \u2014 Cache. Temporary copies of pages and images. Safe to remove; sites load a little slower the first time."));
    EXPECT_EQ(m.message(), QStringLiteral("Removed 1 item(s), 1 KB. Skipped (still open): Google Chrome."));
    // After removal the firefox cache's file list is emptied, yet its tick is kept for the next
    // clean.
    EXPECT_TRUE(m.browsers()[2].categories[0].files.isEmpty());
    EXPECT_TRUE(m.browsers()[2].categories[0].selected);
    EXPECT_FALSE(m.busy());
}

TEST_F(PrivacyModelTest, ABrowserStartedDuringTheReviewKeepsItsData)
{
    PrivacyModel& m = scanned();
    // The chrome cache removal fails in the fake review, and the wrapped step below opens the
    // brave entry while the review runs.
    review.failing = {QStringLiteral("/c/cache")};
    ReviewStep inner = review.step();
    // The browser starts after the plan was built, before the removal.
    model = std::make_unique<PrivacyModel>(pools, world.services(), [this, inner](const RemovalPlan& plan) {
        setOpen({PrivBrowser::brave});
        return inner(plan);
    });
    ASSERT_TRUE(waitFor(model->scan()));
    ASSERT_TRUE(waitFor(model->cleanBrowsers()));
    // Expected: the firefox item removed, the chrome one failed, and the brave data skipped
    // because that browser opened during the review.
    EXPECT_EQ(model->message(), QStringLiteral("Removed 1 item(s), 1 KB. 1 could not be removed (in use or access denied). "
                                               "Skipped (still open): Brave."));
    // The brave entry, at index 1, still lists its one file: data skipped for an open browser
    // stays in the model.
    EXPECT_EQ(model->browsers()[1].categories[0].files.size(), 1);
    Q_UNUSED(m);
}

// One early-exit case: its name for the test label, the browsers open, whether every default tick
// is cleared first, and the message expected.
struct Early
{
    const char* name;
    QSet<PrivBrowser> open;
    bool untickAll;
    QString expected;
};

class EarlyMessage : public PrivacyModelTest, public ::testing::WithParamInterface<Early>
{
};

TEST_P(EarlyMessage, NoReviewIsShown)
{
    PrivacyModel& m = scanned();
    setOpen(GetParam().open);
    // The scan ticks only the cache category of each browser, so unticking the three caches brings
    // the selected size from 3000 to 0.
    if (GetParam().untickAll) {
        for (const PrivBrowser b : {PrivBrowser::chrome, PrivBrowser::brave, PrivBrowser::firefox})
            m.toggleCategory(b, PrivDataKind::cache);
    }
    EXPECT_EQ(m.browserSelected(), GetParam().untickAll ? 0 : 3000);
    ASSERT_TRUE(waitFor(m.cleanBrowsers()));
    // Both cases must end with a message before any plan reaches the review.
    EXPECT_TRUE(review.plans.isEmpty());
    EXPECT_EQ(m.message(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyMessage,
    ::testing::Values(Early{"nothing", {}, true, QStringLiteral("Nothing selected.")},
                      Early{"allOpen", {PrivBrowser::chrome, PrivBrowser::brave, PrivBrowser::firefox}, false,
                            QStringLiteral("Quit Google Chrome, Brave, Firefox first. Data of an open browser is not cleared.")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PrivacyModelTest, ExtensionsOfOpenBrowsersAreBlockedInTextOrder)
{
    PrivacyModel& m = scanned();
    // The first two extensions belong to the browsers set open; the message lists them by display
    // name, not in the order they were opened.
    setOpen({PrivBrowser::firefox, PrivBrowser::brave});
    m.toggleExtension(m.extensions()[0].id);
    m.toggleExtension(m.extensions()[1].id);
    ASSERT_TRUE(waitFor(m.removeExtensions()));
    EXPECT_TRUE(review.plans.isEmpty());
    EXPECT_EQ(m.message(), QStringLiteral("Quit Brave, Firefox before removing its extensions."));

    // A third extension, of a closed browser, lets a plan go out with that one item; the two
    // blocked ones stay listed and ticked.
    m.toggleExtension(m.extensions()[2].id);
    ASSERT_TRUE(waitFor(m.removeExtensions()));
    ASSERT_EQ(review.plans.size(), 1);
    EXPECT_EQ(review.plans[0].note, QStringLiteral("Make sure the browser stays closed while extensions are removed."));
    EXPECT_EQ(review.plans[0].items[0].reason,
              QStringLiteral("Chromey 1.0 \u2014 Google Chrome extension (Default, id chromey). Removing it deletes the "
                             "extension's code. The browser may then list it as missing or corrupted; remove that entry "
                             "from its Extensions page. Settings synced with your browser account can reinstall it."));
    EXPECT_EQ(m.message(), QStringLiteral("Removed 1 item(s), 2 KB. Skipped (browser open): Brave, Firefox."));
    EXPECT_EQ(m.extensions().size(), 2);
    EXPECT_EQ(m.selectedExtensions().size(), 2);

    setOpen({});
    // With every browser closed, the removal at /ext/Fox fails: that extension stays listed and
    // ticked, the other one goes.
    review.failing = {QStringLiteral("/ext/Fox")};
    ASSERT_TRUE(waitFor(m.removeExtensions()));
    EXPECT_EQ(m.message(), QStringLiteral("Removed 1 item(s), 2 KB. 1 could not be removed (in use or access denied)."));
    ASSERT_EQ(m.extensions().size(), 1);
    EXPECT_EQ(m.selectedExtensions(), QSet<QUuid>{m.extensions()[0].id});
}

TEST_F(PrivacyModelTest, ListActionsGiveTheirTexts)
{
    PrivacyModel& m = scanned();
    // Shell histories come unticked from the scan, so a first clear only asks for a tick.
    ASSERT_TRUE(waitFor(m.clearShellHistory()));
    EXPECT_EQ(m.message(), QStringLiteral("Tick the shell history files you want to remove."));
    m.toggleShellHistory(m.shellHistory()[0].id);
    ASSERT_TRUE(waitFor(m.clearShellHistory()));
    EXPECT_EQ(m.message(), QStringLiteral("Removed 1 item(s), 100 bytes."));
    EXPECT_TRUE(m.shellHistory().isEmpty());
    EXPECT_EQ(review.plans.last().title, QStringLiteral("Shell history"));

    // Recent lists come ticked, so clearing works at once; a second call finds the list empty.
    ASSERT_TRUE(waitFor(m.clearRecent()));
    EXPECT_EQ(m.message(), QStringLiteral("Removed 1 item(s), 100 bytes. Menus may show old entries until the app is reopened or you log out."));
    EXPECT_TRUE(m.recent().isEmpty());
    ASSERT_TRUE(waitFor(m.clearRecent()));
    EXPECT_EQ(m.message(), QStringLiteral("Nothing selected."));
}

TEST_F(PrivacyModelTest, CancelledReviewLeavesMessageAndLists)
{
    PrivacyModel& m = scanned();
    m.setMessage(QStringLiteral("before"));
    // The fake review cancels: busy turns on and off (two signals) and the message and ticks stay
    // as they were.
    review.cancel = true;
    QSignalSpy busy(&m, &PrivacyModel::busyChanged);
    ASSERT_TRUE(waitFor(m.cleanBrowsers()));
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(m.message(), QStringLiteral("before"));
    EXPECT_EQ(m.browserSelected(), 3000);
}

TEST_F(PrivacyModelTest, DescribeCountsRemovedAndFailed)
{
    RemovalOutcome outcome;
    // 2,500,000 bytes read as 2.5 MB, so sizes use decimal units; an empty outcome reads 0 items
    // and Zero KB.
    outcome.removed = {QUrl::fromLocalFile(QStringLiteral("/a")), QUrl::fromLocalFile(QStringLiteral("/b"))};
    outcome.freed = 2'500'000;
    outcome.failed = {QUrl::fromLocalFile(QStringLiteral("/c"))};
    EXPECT_EQ(PrivacyModel::describe(outcome),
              QStringLiteral("Removed 2 item(s), 2.5 MB. 1 could not be removed (in use or access denied)."));
    EXPECT_EQ(PrivacyModel::describe({}), QStringLiteral("Removed 0 item(s), Zero KB."));
}

TEST_F(PrivacyModelTest, ForgetNetworksAndResetTheCache)
{
    PrivacyModel& m = scanned();
    // With no network ticked, forgetting does nothing and sets no message.
    ASSERT_TRUE(waitFor(m.forgetNetworks()));
    EXPECT_FALSE(m.messageText().has_value());
    m.toggleNetwork(QStringLiteral("Cafe"));
    m.toggleNetwork(QStringLiteral("Home"));
    ASSERT_TRUE(waitFor(m.forgetNetworks()));
    // The networks were ticked Cafe first, yet the message lists Home first: it follows the list,
    // not the ticking order.
    EXPECT_EQ(m.message(), QStringLiteral("Forgot 2 network(s): Home, Cafe."));
    EXPECT_TRUE(m.selectedNetworks().isEmpty());
    EXPECT_TRUE(m.wifi().networks.isEmpty());

    ASSERT_TRUE(waitFor(m.resetQuickLook()));
    // The message is the reset's own text, and the cache size is read again afterwards.
    EXPECT_EQ(m.message(), QStringLiteral("reset done"));
    EXPECT_EQ(m.quickLookSize(), 0);
    EXPECT_FALSE(m.busy());
}

TEST_F(PrivacyModelTest, QuitPollsUntilTheBrowserIsGone)
{
    PrivacyModel& m = scanned();
    setOpen({PrivBrowser::firefox});
    // refreshRunning reads the open browsers at once; after setOpen({}) the test calls nothing
    // more, so the model must notice the change by itself within the patience time.
    m.refreshRunning();
    EXPECT_TRUE(m.running().contains(PrivBrowser::firefox));
    ASSERT_TRUE(waitFor(m.quit(PrivBrowser::firefox)));
    EXPECT_EQ(world.quitsSoFar(), QList<PrivBrowser>{PrivBrowser::firefox});
    setOpen({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.running().isEmpty(); }, kPatienceMs));
}

// Someone is waiting for the browser to quit: the request never queues behind a
// scan, a duplicate search or a preview.
TEST_F(PrivacyModelTest, QuitDoesNotWaitForTheScansOrThePreviews)
{
    PrivacyModel& m = scanned();
    QSemaphore held;
    int holders = 0;
    // Every thread of both pools is taken by a task blocked on the semaphore, so quit can finish
    // only if it runs somewhere else.
    for (QThreadPool* pool : {&pools.scans(), &pools.interactive()}) {
        for (int i = 0; i < pool->maxThreadCount(); ++i, ++holders)
            pool->start([&held] { held.acquire(); });
    }
    // The result is kept and asserted only after the release, so a failed wait still frees the
    // blocked tasks.
    const bool asked = waitFor(m.quit(PrivBrowser::firefox));
    held.release(holders);
    pools.scans().waitForDone(); // the semaphore outlives every task that waits on it
    pools.interactive().waitForDone();
    ASSERT_TRUE(asked);
    EXPECT_EQ(world.quitsSoFar(), QList<PrivBrowser>{PrivBrowser::firefox});
}

// A browser instance with no window to close is sent nothing until the user
// confirms, and then ends with its helpers: one question for the browser as a whole.
TEST_F(PrivacyModelTest, WhatHasNoWindowIsEndedOnlyOnceTheUserConfirms)
{
    PrivacyModel& m = scanned();
    QList<PrivBrowser> asking;
    QObject::connect(&m, &PrivacyModel::endConfirmationNeeded, [&](PrivBrowser browser) { asking.append(browser); });
    // Three processes with the same path: the first a child of pid 1, the other two children of
    // the first (pid 700).
    QList<ProcessList::Process> firefox(3);
    for (int i = 0; i < 3; ++i) {
        firefox[i].pid = 700 + i;
        firefox[i].parentPid = i == 0 ? 1 : 700;
        firefox[i].path = QStringLiteral("/usr/lib/firefox-esr/firefox-esr");
    }
    {
        std::lock_guard lock(world.mutex);
        // The fake answers a quit request for firefox with these processes and the noWindow
        // result.
        world.windowless.insert(PrivBrowser::firefox, {firefox, ProcessSignal::QuitRequest::noWindow});
    }
    ASSERT_TRUE(waitFor(m.endAnyway(PrivBrowser::firefox))); // never asked: nothing to end
    ASSERT_TRUE(waitFor(m.quit(PrivBrowser::brave)));
    EXPECT_EQ(asking.count(), 0); // Brave's windows were asked

    ASSERT_TRUE(waitFor(m.quit(PrivBrowser::firefox)));
    EXPECT_EQ(asking, QList<PrivBrowser>{PrivBrowser::firefox});
    EXPECT_TRUE(world.endedSoFar().isEmpty()); // the user has not answered

    // Once the user was asked, endAnyway ends the whole group of 3 in one request; a repeat call
    // ends nothing more.
    ASSERT_TRUE(waitFor(m.endAnyway(PrivBrowser::firefox)));
    ASSERT_EQ(world.endedSoFar().size(), 1);
    EXPECT_EQ(world.endedSoFar().first().size(), 3);
    ASSERT_TRUE(waitFor(m.endAnyway(PrivBrowser::firefox))); // once only
    EXPECT_EQ(world.endedSoFar().size(), 1);
}

// The request may wait on a slow X server: the screen must not, and a model gone
// by the time it ends is left alone.
TEST_F(PrivacyModelTest, QuitAsksOffTheMainThreadAndOutlivesTheModel)
{
    PrivacyModel& m = scanned();
    // A first quit records in the fake world the thread it ran on.
    ASSERT_TRUE(waitFor(m.quit(PrivBrowser::brave)));
    {
        std::lock_guard lock(world.mutex);
        ASSERT_NE(world.quitThread, nullptr);
        ASSERT_NE(world.quitThread, QThread::currentThread()); // else the gate below would hold this thread
    }

    // With the gate closed the chrome quit blocks inside the fake; the model is destroyed
    // meanwhile, and the future must still complete once the gate opens.
    world.quitGate.close();
    const QFuture<void> asked = m.quit(PrivBrowser::chrome);
    model.reset();
    world.quitGate.open();
    ASSERT_TRUE(waitFor(asked));
    EXPECT_EQ(world.quitsSoFar(), QList<PrivBrowser>({PrivBrowser::brave, PrivBrowser::chrome}));
}

TEST_F(PrivacyModelTest, StaleAfterMoreThanAYear)
{
    const QDateTime now = QDateTime::currentDateTime();
    PrivExtension e;
    EXPECT_FALSE(PrivacyModel::isStale(e, now));
    // 31,536,000 seconds is 365 days: an extension exactly that old is not stale, one second older
    // is; one with no update time is not stale either.
    e.updated = now.addSecs(-31'536'000);
    EXPECT_FALSE(PrivacyModel::isStale(e, now));
    e.updated = now.addSecs(-31'536'001);
    EXPECT_TRUE(PrivacyModel::isStale(e, now));
}

} // namespace
