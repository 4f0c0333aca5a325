/*
 * Tests the developer-tools model against fake services that read plain fixture fields (projects,
 * xcode groups, caches, sizes) when they are called, so each test sets those fields and then calls
 * makeModel. After that the test drives scan, filters, selection, refresh and review. The walk
 * gate holds the project walk part-way so a test can watch the phase it reports. Removal goes
 * through FakeRemoval: reviewAndClean records a plan there, and answer() feeds an outcome back to
 * the model. Tool reads return fixed states unless a test replaces them.
 */
#include "devtools/DevToolsModel.h"

#include "FakeMeasure.h"
#include "ToolRoot.h"
#include "platform/files/DirWalk.h"
#include "removal/Exclusions.h"
#include "support/FakeRemoval.h"
#include "support/Wait.h"
#include "util/Pools.h"
#include "util/Text.h"
#include "support/TestSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Fixed clock handed to the model, so ages and the project filter are measured from one known
// instant instead of from wall time.
const QDateTime kModelNow(QDate(2025, 6, 1), QTime(12, 0));

// The title is the last path component and the reason is built from it, so "/p/a" gets the title
// "a" and the reason "reason of a", which the review test finds again in the removal plan. The
// entry is selected by default and has no change date unless one is given.
DevEntry entry(const char* path, bool selected = true, std::optional<QDateTime> changed = std::nullopt)
{
    DevEntry made;
    made.url = QUrl::fromLocalFile(QString::fromUtf8(path));
    made.title = made.url.fileName();
    made.selected = selected;
    made.lastChanged = changed;
    made.reason = QStringLiteral("reason of ") + made.title;
    return made;
}

// Makes a group in the xcode section; with no entries it is empty until a test fills it.
DevGroup xcodeGroup(const char* id, QList<DevEntry> entries = {})
{
    DevGroup group;
    group.id = QString::fromUtf8(id);
    group.section = DevSection::xcode;
    group.entries = std::move(entries);
    return group;
}

class DevToolsModelTest : public ::testing::Test
{
protected:
    Pools pools;

    DevToolsModelTest()
    {
        home.becomeHome();
        // Reports "~/walking" as the walk's current place and then blocks at the gate if a test
        // has closed it. It returns whatever the projects field holds at call time. The stop token
        // is not consulted.
        services.findProjects = [this](DevWalkProgress& progress, std::stop_token) {
            progress.setCurrent(QStringLiteral("~/walking"));
            walk.pass();
            return projects;
        };
        services.xcodeGroups = [this] { return xcode; };
        services.cacheEntries = [this] { return caches; };
        // Paths missing from sizes measure 0, and the model drops zero-sized entries, so leaving a
        // path out of sizes is how a test makes an entry vanish.
        services.measure = measuringEach([this](const QString& path) { return sizes.value(path, 0); });
        // Simulators and Homebrew come back ready with no content, while Docker is reported
        // unavailable with the message the empty-scan test waits for.
        services.readSimulators = [] { return DevSimulatorState{DevToolStatus::ready(), {}, {}}; };
        services.readBrew = [] { return DevBrewState{DevToolStatus::ready(), QStringLiteral("/b"), {}, std::nullopt}; };
        services.readDocker = [] {
            DevDockerState state;
            state.status = DevToolStatus::unavailable(QStringLiteral("Docker isn't installed."));
            return state;
        };
    }

    // The model gets the exclusions from the test settings, the fake removal step, the services
    // and a clock that always returns kModelNow.
    std::unique_ptr<DevToolsModel> makeModel()
    {
        return std::make_unique<DevToolsModel>(pools, testSettings().exclusions, removal.step(), services, [] { return kModelNow; });
    }

    // ASSERT_TRUE in a void helper only leaves this helper on failure; the calling test keeps
    // running.
    void scan(DevToolsModel& model)
    {
        ASSERT_TRUE(waitFor(model.scan()));
    }

    static QStringList titles(const QList<DevEntry>& entries)
    {
        QStringList list;
        for (const DevEntry& each : entries)
            list << each.title;
        return list;
    }

    // An absent group yields the "<no group>" sentinel, so it fails comparisons against an empty
    // list instead of matching it.
    static QStringList titlesOf(const DevToolsModel& model, const QString& id)
    {
        for (const DevGroup& group : model.groups()) {
            if (group.id == id)
                return titles(group.entries);
        }
        return {QStringLiteral("<no group>")};
    }

    TestDir home;
    FakeRemoval removal;
    DevToolsModel::Services services;
    QList<DevEntry> projects;
    // Two empty default groups, so even an empty scan lists "derived" and "simcaches" between
    // projects and caches.
    QList<DevGroup> xcode = {xcodeGroup("derived"), xcodeGroup("simcaches")};
    QList<DevEntry> caches;
    QHash<QString, qint64> sizes;
    // Tests close this gate to hold findProjects at pass() and open it to let the walk finish.
    WorkerGate walk;
};

TEST_F(DevToolsModelTest, EmptyScanEndsWithEmptyGroups)
{
    auto model = makeModel();
    // Before any scan the phase is idle, and tool states start as checking.
    EXPECT_EQ(model->phase(), DevPhase::idle());
    EXPECT_TRUE(model->simulators().status.isChecking());
    scan(*model);
    EXPECT_EQ(model->phase(), DevPhase::results());
    QStringList ids;
    for (const DevGroup& group : model->groups())
        ids << group.id;
    // All four groups appear, in section order, even though every one of them is empty.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("projects"), QStringLiteral("derived"), QStringLiteral("simcaches"),
                                QStringLiteral("caches")}));
    EXPECT_EQ(model->total(), 0);
    // Tool states are read asynchronously after the model is built, so the test waits for them
    // instead of checking them at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->docker().status == DevToolStatus::unavailable(QStringLiteral("Docker isn't installed.")); }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->brew().status.isReady() && model->simulators().status.isReady(); }, kPatienceMs));
}

TEST_F(DevToolsModelTest, PhasesFromTheWalkToTheResults)
{
    projects = {entry("/p/a"), entry("/p/b")};
    sizes = {{QStringLiteral("/p/a"), 10}, {QStringLiteral("/p/b"), 20}};
    // Closing the gate keeps the model in the scanning phase with the walk's detail until open()
    // is called.
    walk.close();
    auto model = makeModel();
    QList<DevPhase> phases;
    QObject::connect(model.get(), &DevToolsModel::phaseChanged, [&] { phases << model->phase(); });
    const QFuture<void> done = model->scan();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->phase() == DevPhase::scanning(QStringLiteral("~/walking")); }, kPatienceMs));
    walk.open();
    ASSERT_TRUE(waitFor(done));
    // At least six phases are needed so that both first() and the four-item tail below exist.
    ASSERT_GE(phases.size(), 6);
    EXPECT_EQ(phases.first(), DevPhase::scanning(QStringLiteral("Looking through your home folder…")));
    EXPECT_TRUE(phases.contains(DevPhase::scanning(QStringLiteral("Xcode and package manager caches"))));
    const QList<DevPhase> tail = phases.mid(phases.size() - 4);
    // Two entries give measuring 0/2, 1/2 and 2/2 before results.
    EXPECT_EQ(tail, (QList<DevPhase>{DevPhase::measuring(0, 2), DevPhase::measuring(1, 2), DevPhase::measuring(2, 2),
                                     DevPhase::results()}));
}

// The real service sizes every entry on one walk, so entries finish on several
// threads at once: the counts still rise one by one and each size is its own.
TEST_F(DevToolsModelTest, EntriesMeasuredTogetherCountInOrder)
{
    projects.clear();
    // Project i gets i % 5 + 1 files of 5000 bytes, for example p7 gets three files, so the forty
    // sizes differ.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j <= i % 5; ++j)
            home.createFile(QStringLiteral("p%1/node_modules/m%2/f").arg(i).arg(j), 5000);
        projects << entry(QStringLiteral("%1/p%2/node_modules").arg(home.path(), QString::number(i)).toUtf8().constData());
    }
    // One empty cache folder brings the count to 41 entries. It measures to zero and is dropped,
    // as the last check shows.
    caches = {entry(home.createDir(QStringLiteral("empty")).toUtf8().constData())};
    // Uses the real measure service, so sizes come from disk and can be compared with
    // DirWalk::allocatedSize.
    services.measure = DevToolsModel::Services::real([] { return kModelNow; }, testSettings().exclusions, pools.walks()).measure;
    auto model = makeModel();
    QList<int> counts;
    QObject::connect(model.get(), &DevToolsModel::phaseChanged, [&] {
        if (model->phase().kind == DevPhase::Kind::measuring)
            counts << model->phase().done;
    });
    scan(*model);
    QList<int> rising;
    // Expects 42 values: the starting 0, then one step for each of the 41 entries.
    for (int i = 0; i <= 41; ++i)
        rising << i;
    EXPECT_EQ(counts, rising);
    const QList<DevGroup> found = model->groups(DevSection::projects);
    ASSERT_EQ(found.size(), 1);
    ASSERT_EQ(found.first().entries.size(), 40);
    for (const DevEntry& each : found.first().entries)
        EXPECT_EQ(each.size, DirWalk::allocatedSize(each.path())) << each.path().toStdString();
    EXPECT_EQ(titlesOf(*model, QStringLiteral("caches")), QStringList());
}

TEST_F(DevToolsModelTest, SizesDropEmptyEntriesAndOrderGroups)
{
    // "/p/zero" and "/c/gone" have no size and so measure 0; they are expected to be dropped.
    projects = {entry("/p/small"), entry("/p/zero"), entry("/p/big"), entry("/p/tie"), entry("/p/one")};
    caches = {entry("/c/npm"), entry("/c/pip"), entry("/c/gone")};
    xcode = {xcodeGroup("derived", {entry("/x/d1"), entry("/x/d2")})};
    sizes = {{QStringLiteral("/p/small"), 100}, {QStringLiteral("/p/big"), 900}, {QStringLiteral("/p/tie"), 100},
             {QStringLiteral("/p/one"), 1},     {QStringLiteral("/c/npm"), 5},   {QStringLiteral("/c/pip"), 50},
             {QStringLiteral("/x/d1"), 3},      {QStringLiteral("/x/d2"), 30}};
    auto model = makeModel();
    scan(*model);
    // Groups list the largest first; "small" and "tie" both have 100 and stay in the order they
    // were found.
    EXPECT_EQ(titlesOf(*model, QStringLiteral("projects")),
              (QStringList{QStringLiteral("big"), QStringLiteral("small"), QStringLiteral("tie"), QStringLiteral("one")}));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("caches")), (QStringList{QStringLiteral("npm"), QStringLiteral("pip")}));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("derived")), (QStringList{QStringLiteral("d2"), QStringLiteral("d1")}));
    // Only the kept entries count: 1000 + 101 + 55 + 33 = 1189.
    EXPECT_EQ(model->total(), 900 + 100 + 100 + 1 + 5 + 50 + 3 + 30);
    EXPECT_EQ(model->groups(DevSection::xcode).size(), 1);
}

TEST_F(DevToolsModelTest, ExcludedEntriesAreNotOfferedNorBroughtBackByARefresh)
{
    caches = {entry("/c/npm"), entry("/c/pip")};
    xcode = {xcodeGroup("simcaches", {entry("/s/a"), entry("/s/kept")})};
    sizes = {{QStringLiteral("/c/npm"), 5}, {QStringLiteral("/c/pip"), 50}, {QStringLiteral("/s/a"), 5},
             {QStringLiteral("/s/kept"), 50}};
    // Exclusions are added before the model is built; both the scan and a later refresh leave the
    // excluded paths out.
    testSettings().exclusions.add(QStringLiteral("/c/pip"));
    testSettings().exclusions.add(QStringLiteral("/s/kept"));
    auto model = makeModel();
    scan(*model);
    EXPECT_EQ(titlesOf(*model, QStringLiteral("caches")), QStringList{QStringLiteral("npm")});
    EXPECT_EQ(titlesOf(*model, QStringLiteral("simcaches")), QStringList{QStringLiteral("a")});
    ASSERT_TRUE(waitFor(model->refresh(DevRefresh::simulators)));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("simcaches")), QStringList{QStringLiteral("a")});
}

TEST_F(DevToolsModelTest, AgeFilterHidesYoungProjectsOnly)
{
    // "young" is 0.1 day short of 30 days old, "thirty" is exactly 30 days old, "unknown" has no
    // date and "future" is 3 days ahead.
    projects = {entry("/p/young", true, kModelNow.addSecs(-(30 * 86400 - 8640))), entry("/p/thirty", false, kModelNow.addDays(-30)),
                entry("/p/unknown"), entry("/p/future", true, kModelNow.addDays(3))};
    caches = {entry("/c/npm")};
    for (const char* path : {"/p/young", "/p/thirty", "/p/unknown", "/p/future", "/c/npm"})
        sizes[QString::fromUtf8(path)] = 10;
    auto model = makeModel();
    scan(*model);
    model->setProjectFilter(30);
    const DevGroup projectGroup = model->groups(DevSection::projects).first();
    // With a 30-day filter, exactly 30 days counts as old enough, an unknown date is shown, and
    // future or younger dates are hidden.
    EXPECT_EQ(titles(model->visible(projectGroup)), (QStringList{QStringLiteral("thirty"), QStringLiteral("unknown")}));
    // "thirty" was made unselected, so only the unknown project and the cache remain selected.
    EXPECT_EQ(titles(model->selectedEntries()), (QStringList{QStringLiteral("unknown"), QStringLiteral("npm")}));
    // All five entries of 10 still count towards the total, so the filter does not change the
    // total.
    EXPECT_EQ(model->total(), 50);

    // With the filter on, setAll only clears the visible projects, so "young" and "future" are
    // still selected once the filter is removed: 3 × 10 = 30.
    model->setAll(QStringLiteral("projects"), false);
    model->setProjectFilter(0);
    EXPECT_EQ(titles(model->selectedEntries()),
              (QStringList{QStringLiteral("young"), QStringLiteral("future"), QStringLiteral("npm")}));
    EXPECT_EQ(model->selectedTotal(), 30);
}

TEST_F(DevToolsModelTest, ToggleAndExpand)
{
    projects = {entry("/p/a", false)};
    sizes = {{QStringLiteral("/p/a"), 10}};
    auto model = makeModel();
    scan(*model);
    const DevEntry a = model->groups().first().entries.first();
    // "a" starts unselected, so this toggle selects it; the next two toggles name an unknown group
    // and an unknown id and leave the selection as it was.
    model->toggle(QStringLiteral("projects"), a.id);
    EXPECT_EQ(model->selectedTotal(), 10);
    model->toggle(QStringLiteral("nothing"), a.id);
    model->toggle(QStringLiteral("projects"), QUuid::createUuid());
    EXPECT_EQ(model->selectedTotal(), 10);
    // Groups start expanded.
    EXPECT_TRUE(model->groups().first().expanded);
    model->toggleExpanded(QStringLiteral("projects"));
    EXPECT_FALSE(model->groups().first().expanded);
}

TEST_F(DevToolsModelTest, ReviewHandsOverTheSelectionAndAppliesTheOutcome)
{
    projects = {entry("/p/a"), entry("/p/b"), entry("/p/c", false)};
    sizes = {{QStringLiteral("/p/a"), 30}, {QStringLiteral("/p/b"), 20}, {QStringLiteral("/p/c"), 10}};
    auto model = makeModel();
    scan(*model);

    // reviewAndClean records its plan at once, before any answer is given; the unselected "c" is
    // not in it.
    QFuture<void> review = model->reviewAndClean();
    ASSERT_EQ(removal.plans.size(), 1);
    const RemovalPlan& plan = removal.plans.first();
    EXPECT_EQ(plan.title, QStringLiteral("Developer Tools cleanup"));
    EXPECT_EQ(plan.module, QStringLiteral("Developer Tools"));
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
    ASSERT_EQ(plan.items.size(), 2);
    EXPECT_EQ(plan.items[0].url, QUrl::fromLocalFile(QStringLiteral("/p/a")));
    EXPECT_EQ(plan.items[0].size, 30);
    EXPECT_EQ(plan.items[0].reason, QStringLiteral("reason of a"));
    EXPECT_FALSE(plan.items[0].needsAdmin);

    RemovalOutcome outcome;
    outcome.removed = {QUrl::fromLocalFile(QStringLiteral("/p/a"))};
    outcome.freed = 30;
    outcome.failed = {QUrl::fromLocalFile(QStringLiteral("/p/b"))};
    // "a" is removed and "b" failed, so "b" stays listed beside the unselected "c", and the
    // message counts one of each.
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(review));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("projects")), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(model->lastResult(),
              QStringLiteral("Removed 1 item(s), ") + formatBytes(30) + QStringLiteral(" freed. 1 could not be removed."));
    EXPECT_EQ(model->phase(), DevPhase::results());

    // A nullopt answer leaves the earlier message in place.
    review = model->reviewAndClean();
    removal.answer(std::nullopt);
    ASSERT_TRUE(waitFor(review));
    EXPECT_FALSE(model->lastResult().isEmpty());

    // An empty outcome clears the message.
    review = model->reviewAndClean();
    removal.answer(RemovalOutcome{});
    ASSERT_TRUE(waitFor(review));
    EXPECT_TRUE(model->lastResult().isEmpty());
}

TEST_F(DevToolsModelTest, NothingSelectedNeverReachesTheRemovalService)
{
    projects = {entry("/p/a", false)};
    sizes = {{QStringLiteral("/p/a"), 30}};
    auto model = makeModel();
    scan(*model);
    EXPECT_TRUE(waitFor(model->reviewAndClean()));
    EXPECT_TRUE(removal.plans.isEmpty());
}

TEST_F(DevToolsModelTest, FailuresOnlyStillReport)
{
    projects = {entry("/p/a"), entry("/p/b")};
    sizes = {{QStringLiteral("/p/a"), 30}, {QStringLiteral("/p/b"), 20}};
    auto model = makeModel();
    scan(*model);
    const QFuture<void> review = model->reviewAndClean();
    RemovalOutcome outcome;
    outcome.failed = {QUrl::fromLocalFile(QStringLiteral("/p/a")), QUrl::fromLocalFile(QStringLiteral("/p/b"))};
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(review));
    EXPECT_EQ(model->lastResult(),
              QStringLiteral("Removed 0 item(s), ") + formatBytes(0) + QStringLiteral(" freed. 2 could not be removed."));
    // Entries that fail to be removed keep their selection.
    EXPECT_EQ(model->selectedEntries().size(), 2);
}

TEST_F(DevToolsModelTest, SimulatorRefreshRemeasuresTheSimulatorCaches)
{
    xcode = {xcodeGroup("simcaches", {entry("/s/old")})};
    sizes = {{QStringLiteral("/s/old"), 5}};
    auto model = makeModel();
    scan(*model);
    // The refresh reads the xcode groups and measures them again: "/s/old" is gone, "/s/empty"
    // measures 0 and is dropped, and "b" (50) sorts before "a" (5).
    xcode = {xcodeGroup("simcaches", {entry("/s/a"), entry("/s/b"), entry("/s/empty")})};
    sizes = {{QStringLiteral("/s/a"), 5}, {QStringLiteral("/s/b"), 50}};
    ASSERT_TRUE(waitFor(model->refresh(DevRefresh::simulators)));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("simcaches")), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(model->phase(), DevPhase::results());

    // When the refresh reads no groups at all, simcaches keeps the entries it had before.
    xcode = {};
    ASSERT_TRUE(waitFor(model->refresh(DevRefresh::simulators)));
    EXPECT_EQ(titlesOf(*model, QStringLiteral("simcaches")), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(DevToolsModelTest, ToolRefreshGoesBackToChecking)
{
    WorkerGate brewRead;
    // Holding the read lets the test see that refresh puts Homebrew back to checking before the
    // new lines arrive.
    brewRead.close();
    services.readBrew = [&] {
        brewRead.pass();
        return DevBrewState{DevToolStatus::ready(), QStringLiteral("/b"), {QStringLiteral("x")}, std::nullopt};
    };
    auto model = makeModel();
    const QFuture<void> refreshed = model->refresh(DevRefresh::brew);
    EXPECT_TRUE(model->brew().status.isChecking());
    brewRead.open();
    ASSERT_TRUE(waitFor(refreshed));
    EXPECT_EQ(model->brew().lines, QStringList{QStringLiteral("x")});
}

TEST_F(DevToolsModelTest, BuildersSetThePendingCommand)
{
    auto model = makeModel();
    QSignalSpy pending(model.get(), &DevToolsModel::pendingCommandChanged);
    model->confirmDockerVolumes();
    ASSERT_TRUE(model->pendingCommand());
    EXPECT_TRUE(model->pendingCommand()->danger);
    model->confirmBrewCleanup();
    EXPECT_EQ(model->pendingCommand()->refresh, DevRefresh::brew);
    model->clearPendingCommand();
    EXPECT_FALSE(model->pendingCommand());
    // Each of the three calls emits the signal once.
    EXPECT_EQ(pending.count(), 3);
}

} // namespace
