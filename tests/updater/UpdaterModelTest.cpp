/*
 * Tests the update model's check flow, list sorting and Homebrew handling, using UpdaterFakes in
 * place of real services. Each test sets the fake state, builds a model with makeModel() or with
 * its own services, starts check() and waits on the returned future. The model moves from intro
 * through scanning to results. Several tests replace one service with a lambda that spins on an
 * atomic flag. That holds a step open so the test can watch the model mid-check, overlap a
 * refresh, or destroy the model while its work is still on the pool. The last test covers the cap
 * on the Homebrew log.
 */
#include "updater/UpdaterModel.h"

#include "UpdaterFakes.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Status = UpdaterApp::Status;

// Reduces apps to their display names so expectations can compare order and membership directly.
QStringList namesOf(const QList<UpdaterApp>& apps)
{
    QStringList names;
    for (const UpdaterApp& app : apps)
        names << app.name;
    return names;
}

// The same reduction for Homebrew items.
QStringList namesOf(const QList<BrewItem>& items)
{
    QStringList names;
    for (const BrewItem& item : items)
        names << item.name;
    return names;
}

// An outdated item going from 1.0 to 2.0 with no linked app URL; pinned defaults to false.
BrewItem outdated(const char* name, BrewItem::Kind kind, bool pinned = false)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1.0"), QStringLiteral("2.0"), pinned, std::nullopt};
}

class UpdaterModelTest : public ::testing::Test
{
protected:
    Pools pools;

    // Called before the model is built, while no worker reads the state.
    void setApps(const QList<UpdaterApp>& apps) { fakes.state->apps = apps; }

    // Each call builds a fresh model over the same fakes and pools, so a test can rerun a check
    // after changing the state.
    std::unique_ptr<UpdaterModel> makeModel()
    {
        return std::make_unique<UpdaterModel>(pools, fakes.services(), fakes.clock());
    }

    // Fails the test if the check does not finish or ends in a phase other than results.
    void checkAndWait(UpdaterModel& model)
    {
        ASSERT_TRUE(waitFor(model.check()));
        ASSERT_EQ(model.phase(), UpdaterModel::Phase::results);
    }

    UpdaterFakes fakes;
};

TEST_F(UpdaterModelTest, StartsInTheIntroWithNothingChecked)
{
    const auto model = makeModel();
    EXPECT_EQ(model->phase(), UpdaterModel::Phase::intro);
    EXPECT_TRUE(model->apps().isEmpty());
    // True because the fake's default brew path is set.
    EXPECT_TRUE(model->brewAvailable());
    EXPECT_EQ(model->lastChecked(), std::nullopt);
}

TEST_F(UpdaterModelTest, CountsEveryFeedAndHomebrewOnce)
{
    QList<UpdaterApp> apps;
    for (int i = 0; i < 12; ++i)
        apps << UpdaterFakes::feedApp(QStringLiteral("Feed%1").arg(i));
    // Twelve feed apps plus Homebrew make 13; the plain app and the App Store app have no feed and
    // are not counted.
    apps << UpdaterFakes::app(QStringLiteral("Plain")) << UpdaterFakes::app(QStringLiteral("Store"), UpdaterApp::Source::appStore());
    setApps(apps);
    auto model = makeModel();
    checkAndWait(*model);
    EXPECT_EQ(model->total(), 13);
    EXPECT_EQ(model->checked(), 13);

    // Without a brew path Homebrew is not queried, which leaves only the 12 feeds.
    fakes.state->brewPath.reset();
    model = makeModel();
    checkAndWait(*model);
    EXPECT_FALSE(model->brewAvailable());
    EXPECT_EQ(model->total(), 12);
    EXPECT_EQ(model->checked(), 12);

    // With no feed app and brewPath still reset, nothing is counted at all.
    setApps({UpdaterFakes::app(QStringLiteral("Plain"))});
    model = makeModel();
    checkAndWait(*model);
    EXPECT_EQ(model->total(), 0);
    EXPECT_EQ(model->checked(), 0);
}

TEST_F(UpdaterModelTest, SecondCheckWhileOneRunsDoesNothing)
{
    setApps({UpdaterFakes::feedApp(QStringLiteral("A"))});
    const auto model = makeModel();
    QSignalSpy phases(model.get(), &UpdaterModel::phaseChanged);
    // check() switches to scanning before it returns, and the placeholder name is shown until apps
    // are found.
    const QFuture<void> first = model->check();
    EXPECT_EQ(model->phase(), UpdaterModel::Phase::scanning);
    EXPECT_EQ(model->currentName(), QStringLiteral("Looking for apps…"));
    // Ignored while the first check runs, which is why the spy sees exactly two phase changes.
    model->check();
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(phases.count(), 2); // scanning, results
    EXPECT_EQ(model->lastChecked(), fakes.state->now);

    // Moving the fake clock by a minute shows that lastChecked is read from the clock when each
    // check finishes.
    fakes.state->now = fakes.state->now.addSecs(60);
    checkAndWait(*model);
    EXPECT_EQ(model->lastChecked(), fakes.state->now);
}

TEST_F(UpdaterModelTest, StatusesBySourceAndTheLastAnswerNamed)
{
    UpdaterApp failing = UpdaterFakes::feedApp(QStringLiteral("Failing"));
    UpdaterApp newer = UpdaterFakes::feedApp(QStringLiteral("Newer"));
    AppcastItem release;
    release.version = QStringLiteral("2");
    // Feed statuses are keyed by app url; apps without one get up to date from the fake.
    fakes.state->feedStatuses.insert(failing.url, Status::error(QStringLiteral("Update feed timed out")));
    fakes.state->feedStatuses.insert(newer.url, Status::update(release));
    setApps({UpdaterFakes::app(QStringLiteral("Store"), UpdaterApp::Source::appStore()), failing,
             UpdaterFakes::app(QStringLiteral("Plain")), newer});
    const auto model = makeModel();
    checkAndWait(*model);
    // The App Store app is up to date without any feed query, and the plain app is marked as
    // having no feed.
    EXPECT_EQ(model->apps()[0].status, Status::upToDate());
    EXPECT_EQ(model->apps()[1].status, Status::error(QStringLiteral("Update feed timed out")));
    EXPECT_EQ(model->apps()[2].status, Status::noFeed());
    EXPECT_EQ(model->apps()[3].status, Status::update(release));
    // The progress name is left on the last feed answered.
    EXPECT_EQ(model->currentName(), QStringLiteral("Newer"));

    EXPECT_EQ(namesOf(model->updates()), QStringList{QStringLiteral("Newer")});
    EXPECT_EQ(namesOf(model->failed()), QStringList{QStringLiteral("Failing")});
    EXPECT_EQ(namesOf(model->appStoreApps()), QStringList{QStringLiteral("Store")});
    EXPECT_EQ(namesOf(model->upToDate()), QStringList{QStringLiteral("Plain")}); // never the App Store app
}

TEST_F(UpdaterModelTest, SearchByNameOrIdentifierButNotTheUnusedList)
{
    UpdaterApp sticky = UpdaterFakes::app(QStringLiteral("Sticky Notes"));
    UpdaterApp byIdentifier = UpdaterFakes::app(QStringLiteral("Jotter"), UpdaterApp::Source::none(),
                                                 QStringLiteral("com.example.notebook"));
    UpdaterApp other = UpdaterFakes::app(QStringLiteral("Calculator"));
    other.lastUsed = fakes.state->now.addDays(-400);
    setApps({sticky, byIdentifier, other});
    const auto model = makeModel();
    checkAndWait(*model);
    // Matching is case-insensitive over name and bundle identifier: NOTE finds Sticky Notes by
    // name and Jotter by com.example.notebook.
    model->setSearch(QStringLiteral("NOTE"));
    EXPECT_EQ(namesOf(model->upToDate()), (QStringList{QStringLiteral("Jotter"), QStringLiteral("Sticky Notes")}));
    // The unused list ignores the search.
    EXPECT_EQ(namesOf(model->unusedApps()), QStringList{QStringLiteral("Calculator")});
    // é does not match the plain e in these names, so matching does not fold accents.
    model->setSearch(QStringLiteral("é"));
    EXPECT_TRUE(model->upToDate().isEmpty());
}

TEST_F(UpdaterModelTest, UnusedForMoreThan180CalendarDays)
{
    const QDateTime now = fakes.state->now;
    UpdaterApp old = UpdaterFakes::app(QStringLiteral("Old"));
    // 181 days back lies past the 180-day cut-off; 179 days and exactly 180 do not, and an app
    // never used is not listed.
    old.lastUsed = now.addDays(-181);
    UpdaterApp older = UpdaterFakes::app(QStringLiteral("Older"));
    older.lastUsed = now.addDays(-900);
    UpdaterApp recent = UpdaterFakes::app(QStringLiteral("Recent"));
    recent.lastUsed = now.addDays(-179);
    UpdaterApp edge = UpdaterFakes::app(QStringLiteral("Edge"));
    edge.lastUsed = now.addDays(-180); // not earlier than the cut-off
    setApps({old, UpdaterFakes::app(QStringLiteral("Never")), recent, older, edge});
    const auto model = makeModel();
    checkAndWait(*model);
    // Sorted oldest first: -900 days before -181.
    EXPECT_EQ(namesOf(model->unusedApps()), (QStringList{QStringLiteral("Older"), QStringLiteral("Old")}));
}

TEST_F(UpdaterModelTest, ListOrders)
{
    setApps({UpdaterFakes::app(QStringLiteral("Beta")), UpdaterFakes::app(QStringLiteral("alpha")),
             UpdaterFakes::app(QStringLiteral("Gamma"))});
    fakes.state->outdated.items = {outdated("aaa", BrewItem::Kind::formula), outdated("zzz", BrewItem::Kind::cask),
                                   outdated("Bbb", BrewItem::Kind::formula), outdated("abc", BrewItem::Kind::formula)};
    const auto model = makeModel();
    checkAndWait(*model);
    // Apps are sorted without regard to case, so alpha comes before Beta.
    EXPECT_EQ(namesOf(model->upToDate()),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    // Casks come first; formulae follow in case-sensitive order, so Bbb precedes aaa.
    EXPECT_EQ(namesOf(model->visibleBrew()), (QStringList{QStringLiteral("zzz"), QStringLiteral("Bbb"),
                                                          QStringLiteral("aaa"), QStringLiteral("abc")}));
    model->setSearch(QStringLiteral("A"));
    // Searching for A keeps only the items whose names contain an a in either case.
    EXPECT_EQ(namesOf(model->visibleBrew()), (QStringList{QStringLiteral("aaa"), QStringLiteral("abc")}));
}

TEST_F(UpdaterModelTest, CasksLinkToInstalledApps)
{
    UpdaterApp firefox = UpdaterFakes::app(QStringLiteral("Firefox"));
    // Its bundle identifier is the one the zoom cask lists.
    UpdaterApp zoom = UpdaterFakes::app(QStringLiteral("zoom.us"), UpdaterApp::Source::none(), QStringLiteral("us.zoom.xos"));
    UpdaterApp firefoxCopy = UpdaterFakes::app(QStringLiteral("Firefox"));
    // A second bundle with the same file name, under the home folder.
    firefoxCopy.url = QStringLiteral("/Users/me/Applications/Firefox.app");
    setApps({firefox, zoom, firefoxCopy});
    fakes.state->outdated.items = {outdated("firefox", BrewItem::Kind::cask), outdated("zoom", BrewItem::Kind::cask),
                                   outdated("firefox-dev", BrewItem::Kind::cask), outdated("wget", BrewItem::Kind::formula),
                                   outdated("unknown", BrewItem::Kind::cask)};
    // Two casks name the same bundle file, one names only a bundle identifier, and the last
    // outdated cask has no entry.
    fakes.state->caskApps = {
        {QStringLiteral("firefox"), {{QStringLiteral("Firefox.app")}, {}}},
        {QStringLiteral("zoom"), {{}, {QStringLiteral("us.zoom.xos")}}},
        {QStringLiteral("firefox-dev"), {{QStringLiteral("Firefox.app")}, {}}},
    };
    const auto model = makeModel();
    checkAndWait(*model);
    // All outdated cask tokens go out in one query, in list order; the formula is not included.
    const QList<QStringList> asked{{QStringLiteral("firefox"), QStringLiteral("zoom"), QStringLiteral("firefox-dev"),
                                    QStringLiteral("unknown")}};
    EXPECT_EQ(fakes.state->caskAppQuestions, asked);
    const QList<BrewItem>& items = model->brewItems();
    EXPECT_EQ(items[0].appURL, firefox.url); // the first app in list order
    EXPECT_EQ(items[1].appURL, zoom.url);    // through a bundle identifier it quits
    EXPECT_EQ(items[2].appURL, firefox.url);
    // The formula and the cask without an entry are linked to no app.
    EXPECT_EQ(items[3].appURL, std::nullopt);
    EXPECT_EQ(items[4].appURL, std::nullopt);
    EXPECT_EQ(model->apps()[0].caskToken, QStringLiteral("firefox-dev")); // the later cask's token
    EXPECT_EQ(model->apps()[1].caskToken, QStringLiteral("zoom"));
    // The home-folder copy gets no token, because each cask links only to the first matching app.
    EXPECT_EQ(model->apps()[2].caskToken, std::nullopt);

    // Nothing outdated among the casks: the cask information is not asked for,
    // and every token is cleared.
    fakes.state->outdated.items = {outdated("wget", BrewItem::Kind::formula)};
    ASSERT_TRUE(waitFor(model->refreshBrew(false)));
    // Still one query: with no outdated casks the cask lookup is skipped.
    EXPECT_EQ(fakes.state->caskAppQuestions.size(), 1);
    for (const UpdaterApp& app : model->apps())
        EXPECT_EQ(app.caskToken, std::nullopt);
}

TEST_F(UpdaterModelTest, HomebrewFailureIsKeptAsItsMessage)
{
    // The error from the outdated query is shown as it is, and loading still switches off
    // afterwards.
    fakes.state->outdated.error = QStringLiteral("brew outdated --cask gave unreadable output");
    const auto model = makeModel();
    QSignalSpy loading(model.get(), &UpdaterModel::brewLoadingChanged);
    checkAndWait(*model);
    EXPECT_EQ(model->brewError(), QStringLiteral("brew outdated --cask gave unreadable output"));
    EXPECT_FALSE(model->brewLoading());
    EXPECT_EQ(loading.count(), 2); // on, then off
}

// An upgrade's closing refresh that lands during a check: both finish and count,
// and the one that finishes last sets the lists.
TEST_F(UpdaterModelTest, OverlappingRefreshesBothFinishAndTheLastOneWins)
{
    // Counts outdated queries, so the test can wait for the check's own query and each answer can
    // be labelled by its turn.
    std::atomic<int> calls = 0;
    std::atomic<bool> release = false;
    auto services = fakes.services();
    services.outdated = [&] {
        const int call = calls++;
        while (call == 0 && !release) // the check's own refresh is slow
            std::this_thread::yield();
        Brew::Outdated answer;
        answer.items = {outdated(call == 0 ? "from-check" : "from-upgrade", BrewItem::Kind::formula)};
        return answer;
    };
    setApps({UpdaterFakes::feedApp(QStringLiteral("A"))});
    UpdaterModel model(pools, services, fakes.clock());
    const QFuture<void> check = model.check();
    // Waits until the check's query is blocked before starting a second refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, kPatienceMs));

    // This refresh finishes first and sets the lists while the check still waits.
    ASSERT_TRUE(waitFor(model.refreshBrew(false)));
    EXPECT_EQ(namesOf(model.brewItems()), QStringList{QStringLiteral("from-upgrade")});
    EXPECT_TRUE(model.brewLoading()); // the check's refresh still runs
    EXPECT_EQ(model.phase(), UpdaterModel::Phase::scanning);

    release = true;
    ASSERT_TRUE(waitFor(check));
    EXPECT_EQ(model.phase(), UpdaterModel::Phase::results);
    // Two: the single feed and Homebrew.
    EXPECT_EQ(model.checked(), 2);
    EXPECT_EQ(model.total(), 2);
    EXPECT_FALSE(model.brewLoading());
    EXPECT_EQ(namesOf(model.brewItems()), QStringList{QStringLiteral("from-check")});
}

// Once the feeds are read and only Homebrew is awaited, the progress line says so.
TEST_F(UpdaterModelTest, ProgressNamesHomebrewWhileOnlyItIsAwaited)
{
    std::atomic<bool> release = false;
    auto services = fakes.services();
    // Holds the Homebrew query open until release is set, so the feed answer lands first.
    services.outdated = [&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Brew::Outdated();
    };
    setApps({UpdaterFakes::feedApp(QStringLiteral("A"))});
    UpdaterModel model(pools, services, fakes.clock());
    const QFuture<void> check = model.check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.checked() == 1; }, kPatienceMs));
    // Once only Homebrew is outstanding, progressName switches while currentName keeps the last
    // app.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.progressName() == QStringLiteral("Asking Homebrew…"); }, kPatienceMs));
    EXPECT_EQ(model.currentName(), QStringLiteral("A"));
    release = true;
    ASSERT_TRUE(waitFor(check));
    // After the check finishes, the progress line shows the last app name again.
    EXPECT_EQ(model.progressName(), QStringLiteral("A"));
}

TEST_F(UpdaterModelTest, LeavingDuringACheckLeavesNothingBehind)
{
    std::atomic<bool> release = false;
    auto services = fakes.services();
    // Returns only when released or when the model reports cancellation, so destroying the model
    // can end the feed step.
    services.checkFeeds = [&release](const QList<UpdaterApp>&, const FeedCheck::Session&,
                                     const FeedCheck::ResultHandler&, const std::function<bool()>& cancelled) {
        while (!release && !cancelled())
            std::this_thread::yield();
    };
    setApps({UpdaterFakes::feedApp(QStringLiteral("A"))});
    auto model = std::make_unique<UpdaterModel>(pools, services, fakes.clock());
    const QFuture<void> done = model->check();
    // Apps appear once enumeration is done and the feed step has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->apps().isEmpty(); }, kPatienceMs));
    model.reset(); // the screen is left: the running check is dropped
    release = true;
    // Lets the dropped check's pool work end before its posted events are flushed.
    pools.scans().waitForDone(10'000);
    QCoreApplication::processEvents(); // what the dropped check posted arrives now
    auto next = std::make_unique<UpdaterModel>(pools, fakes.services(), fakes.clock());
    // A new model over the same pools still starts in the intro, so nothing from the dropped check
    // reached it.
    EXPECT_EQ(next->phase(), UpdaterModel::Phase::intro);
}

TEST(UpdaterModelLog, CapAndAppends)
{
    UpdaterFakes fakes;
    Pools pools;
    UpdaterModel model(pools, fakes.services(), fakes.clock());
    QSignalSpy appended(&model, &UpdaterModel::brewLogAppended);
    QSignalSpy changed(&model, &UpdaterModel::brewLogChanged);
    // A 200,000-character entry is kept whole and reported as one append.
    model.appendLog(QString(200'000, u'a'));
    EXPECT_EQ(model.brewLog().size(), 200'000);
    EXPECT_EQ(appended.count(), 1);
    model.appendLog(QStringLiteral("b"));
    // Past the cap the log is cut to its last 150,000 characters, keeping the newest text, and the
    // cut emits brewLogChanged once.
    EXPECT_EQ(model.brewLog().size(), 150'000);
    EXPECT_TRUE(model.brewLog().endsWith(QStringLiteral("ab")));
    EXPECT_EQ(changed.count(), 1);
    // Clearing the log also emits brewLogChanged.
    model.clearLog();
    EXPECT_TRUE(model.brewLog().isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
