/*
 * Tests the listing and selection side of UninstallerModel through ModelFixture. It covers sorting
 * and filtering of apps set directly with setApps, and loading bundles from a fake system root and
 * home. It also covers adding dropped bundles and selecting an app, which scans its footprint and
 * running processes in the background. Tests that load or scan wait on the returned future or poll
 * with QTest::qWaitFor up to kPatienceMs, because results arrive asynchronously and results for an
 * older selection are dropped. fixture.now fixes the clock that last-used dates are built from.
 */
#include "uninstaller/UninstallerModel.h"

#include "ModelFixture.h"
#include "platform/files/DirWalk.h"
#include "removal/Exclusions.h"
#include "support/QtPrinters.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Builds a listed app under /Applications with identifier com.example.<name> and version 1.0; size
// and last-used date stay absent unless given, which the sort and unused tests rely on.
AppInfo app(const QString& name, std::optional<qint64> size = std::nullopt,
            std::optional<QDateTime> lastUsed = std::nullopt)
{
    return {QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name,
            QStringLiteral("com.example.") + name, QStringLiteral("1.0"), size, lastUsed};
}

// Reduces a list to its names so order can be compared as one QStringList.
QStringList namesOf(const QList<AppInfo>& apps)
{
    QStringList names;
    for (const AppInfo& entry : apps)
        names.append(entry.name);
    return names;
}

// A fresh model has nothing listed or selected and sorts by size. It shows all apps rather than
// only unused ones and has no scan, action or message pending.
TEST(UninstallerModelTest, StartsEmptyAndIdle)
{
    ModelFixture fixture;
    const UninstallerModel& model = fixture.model;
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_FALSE(model.loaded());
    EXPECT_TRUE(model.search().isEmpty());
    EXPECT_EQ(model.sort(), UninstallerModel::Sort::size);
    EXPECT_FALSE(model.unusedOnly());
    EXPECT_TRUE(model.selectedApp().isEmpty());
    EXPECT_TRUE(model.footprint().isEmpty());
    EXPECT_TRUE(model.processes().isEmpty());
    EXPECT_FALSE(model.scanning());
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(model.alert().isEmpty());
    EXPECT_TRUE(model.lastResult().isEmpty());
    EXPECT_FALSE(model.current());
    EXPECT_FALSE(model.isRunning());
}

// Each Sort round-trips through its display label, and sortFrom matches labels exactly: the enum
// name, and a label differing only in case, both give no sort.
TEST(UninstallerModelTest, SortsAreNamedByTheirLabelsOnly)
{
    using Sort = UninstallerModel::Sort;
    for (const Sort sort : {Sort::size, Sort::name, Sort::lastUsed})
        EXPECT_EQ(UninstallerModel::sortFrom(UninstallerModel::label(sort)), sort);
    EXPECT_EQ(UninstallerModel::label(Sort::lastUsed), QStringLiteral("Last opened"));
    EXPECT_FALSE(UninstallerModel::sortFrom(QStringLiteral("size")));
    EXPECT_FALSE(UninstallerModel::sortFrom(QStringLiteral("Last Opened")));
}

// Search is a case-insensitive substring match on the name, accented letters included. It ignores
// the bundle identifier and keeps leading spaces, so " Pro" matches only inside "Example Pro".
TEST(VisibleTest, SearchMatchesPartOfTheNameOnlyWhateverTheCase)
{
    ModelFixture fixture;
    UninstallerModel& model = fixture.model;
    model.setApps({app(QStringLiteral("Example Pro")), app(QStringLiteral("Other")),
                   app(QStringLiteral("Éclair Notes"))});

    EXPECT_EQ(namesOf(model.visible()).size(), 3);
    model.setSearch(QStringLiteral("MPLE p"));
    EXPECT_EQ(namesOf(model.visible()), QStringList{QStringLiteral("Example Pro")});
    model.setSearch(QStringLiteral("éCLAIR"));
    EXPECT_EQ(namesOf(model.visible()), QStringList{QStringLiteral("Éclair Notes")});
    model.setSearch(QStringLiteral("com.example"));
    EXPECT_TRUE(model.visible().isEmpty()) << "the identifier is not searched";
    model.setSearch(QStringLiteral(" Pro"));
    EXPECT_EQ(namesOf(model.visible()), QStringList{QStringLiteral("Example Pro")}) << "the search is not trimmed";
}

// One sort mode and the names visible() must list for the five apps below.
struct SortCase
{
    const char* description;
    UninstallerModel::Sort sort;
    QStringList expected;
};

void PrintTo(const SortCase& row, std::ostream* os)
{
    *os << row.description;
}

class SortTest : public ::testing::TestWithParam<SortCase>
{
};

// The five apps mix absent and equal values on purpose. Alpha and Delta tie on 500 bytes and both
// lack a last-used date, while beta and gamma have no size, so the listing order decides among
// them.
TEST_P(SortTest, OrdersStablyWithAbsentValuesWhereTheyBelong)
{
    ModelFixture fixture;
    const QDateTime now = fixture.now;
    fixture.model.setApps({app(QStringLiteral("beta"), std::nullopt, now.addDays(-3)),
                           app(QStringLiteral("Alpha"), 500, std::nullopt),
                           app(QStringLiteral("gamma"), std::nullopt, now.addDays(-30)),
                           app(QStringLiteral("alpha 2"), 900, now.addDays(-1)),
                           app(QStringLiteral("Delta"), 500, std::nullopt)});
    fixture.model.setSort(GetParam().sort);
    EXPECT_EQ(namesOf(fixture.model.visible()), GetParam().expected);
}

// Traced: by size, 900 comes first, then the two 500s in listing order (Alpha before Delta), then
// the unmeasured beta and gamma; by name, case is ignored so Alpha precedes alpha 2; by last
// opened, the never-used Alpha and Delta lead, then gamma at 30 days, beta at 3 and alpha 2 at 1.
INSTANTIATE_TEST_SUITE_P(
    Sorts, SortTest,
    ::testing::Values(
        SortCase{"size: largest first, unmeasured last in listing order", UninstallerModel::Sort::size,
                 {QStringLiteral("alpha 2"), QStringLiteral("Alpha"), QStringLiteral("Delta"), QStringLiteral("beta"), QStringLiteral("gamma")}},
        SortCase{"name: ascending without regard to case", UninstallerModel::Sort::name,
                 {QStringLiteral("Alpha"), QStringLiteral("alpha 2"), QStringLiteral("beta"), QStringLiteral("Delta"), QStringLiteral("gamma")}},
        SortCase{"last opened: never used first, then oldest", UninstallerModel::Sort::lastUsed,
                 {QStringLiteral("Alpha"), QStringLiteral("Delta"), QStringLiteral("gamma"), QStringLiteral("beta"), QStringLiteral("alpha 2")}}));

// The cut-off sits between 89 and 91 days: Recent at 89 days is hidden, while Old at 91 and Never
// are kept; sorting by name fixes the expected order.
TEST(VisibleTest, UnusedOnlyKeepsAppsNeverOpenedAndThoseOpenedOverNinetyDaysAgo)
{
    ModelFixture fixture;
    const QDateTime now = fixture.now;
    fixture.model.setApps({app(QStringLiteral("Never")), app(QStringLiteral("Recent"), 1, now.addDays(-89)),
                           app(QStringLiteral("Old"), 1, now.addDays(-91))});
    fixture.model.setUnusedOnly(true);
    fixture.model.setSort(UninstallerModel::Sort::name);
    EXPECT_EQ(namesOf(fixture.model.visible()), (QStringList{QStringLiteral("Never"), QStringLiteral("Old")}));
}

// /Applications under the system root and ~/Applications, one folder level deep.
class LoadTest : public ::testing::Test
{
protected:
    // Writes a minimal bundle under root: an XML Info.plist with the given identifier and name,
    // and a 10000-byte executable so measured sizes are non-zero.
    void bundleAt(TestDir& root, const QString& relative, const QString& identifier, const QString& name)
    {
        root.createFile(relative + QStringLiteral("/Contents/Info.plist"),
                        PropertyList::write(AppFixture::bundleInfo(identifier, name), PropertyList::Format::Xml));
        root.createFile(relative + QStringLiteral("/Contents/MacOS/exe"), 10000);
    }

    // Gives each test its own fixture with a fresh fake system root and home.
    ModelFixture fixture;
};

// Of the bundles laid out, only Top, Util and Mine are listed. Deep is two levels below
// Applications, Helper and Inner sit inside other .app folders, and NoId has no Info.plist. Mail
// differs from Top only by its com.apple identifier and its name.
TEST_F(LoadTest, ListsBundlesOfBothFoldersAndOfTheirDirectSubFoldersOnly)
{
    TestDir& sysroot = fixture.sysroot();
    bundleAt(sysroot, QStringLiteral("Applications/Top.app"), QStringLiteral("com.example.top"), QStringLiteral("Top"));
    bundleAt(sysroot, QStringLiteral("Applications/Utilities/Util.app"), QStringLiteral("com.example.util"),
             QStringLiteral("Util"));
    bundleAt(sysroot, QStringLiteral("Applications/Utilities/Tools/Deep.app"), QStringLiteral("com.example.deep"),
             QStringLiteral("Deep"));
    bundleAt(sysroot, QStringLiteral("Applications/Top.app/Contents/Helper.app"), QStringLiteral("com.example.helper"),
             QStringLiteral("Helper"));
    sysroot.createDir(QStringLiteral("Applications/NoId.app/Contents"));
    bundleAt(sysroot, QStringLiteral("Applications/NoId.app/Inner.app"), QStringLiteral("com.example.inner"),
             QStringLiteral("Inner"));
    bundleAt(sysroot, QStringLiteral("Applications/Mail.app"), QStringLiteral("com.apple.mail"), QStringLiteral("Mail"));
    bundleAt(fixture.home(), QStringLiteral("Applications/Mine.app"), QStringLiteral("com.example.mine"),
             QStringLiteral("Mine"));

    ASSERT_TRUE(waitFor(fixture.model.load()));

    EXPECT_TRUE(fixture.model.loaded());
    const QStringList names = namesOf(fixture.model.apps());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), (QSet<QString>{QStringLiteral("Top"), QStringLiteral("Util"), QStringLiteral("Mine")}));
    EXPECT_EQ(names.last(), QStringLiteral("Mine")) << "/Applications comes first";
}

// Loading returns before sizes are known; the test polls until every app has one, then checks it
// equals DirWalk::allocatedSize of the bundle.
TEST_F(LoadTest, MeasuresEveryListedApplicationInTheBackground)
{
    bundleAt(fixture.sysroot(), QStringLiteral("Applications/Top.app"), QStringLiteral("com.example.top"),
             QStringLiteral("Top"));
    bundleAt(fixture.home(), QStringLiteral("Applications/Mine.app"), QStringLiteral("com.example.mine"),
             QStringLiteral("Mine"));

    ASSERT_TRUE(waitFor(fixture.model.load()));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<AppInfo>& apps = fixture.model.apps();
        return std::all_of(apps.begin(), apps.end(), [](const AppInfo& entry) { return entry.size.has_value(); });
    }, kPatienceMs));
    for (const AppInfo& entry : fixture.model.apps()) {
        EXPECT_GT(*entry.size, 0);
        EXPECT_EQ(*entry.size, DirWalk::allocatedSize(entry.url));
    }
}

// An app whose bundle path is on the never-touch exclusions is not listed; the exclusion lives in
// shared test settings, so it is removed again at the end.
TEST_F(LoadTest, LeavesApplicationsOnTheNeverTouchListOut)
{
    bundleAt(fixture.sysroot(), QStringLiteral("Applications/Top.app"), QStringLiteral("com.example.top"),
             QStringLiteral("Top"));
    testSettings().exclusions.add(fixture.sysroot().path(QStringLiteral("Applications/Top.app")));
    ASSERT_TRUE(waitFor(fixture.model.load()));
    EXPECT_TRUE(fixture.model.apps().isEmpty());
    testSettings().exclusions.remove(fixture.sysroot().path(QStringLiteral("Applications/Top.app")));
}

// Selecting through a path with ./ and a trailing slash still finds the listed Top, so paths are
// standardized before comparison.
TEST_F(LoadTest, SelectingComparesStandardizedPaths)
{
    bundleAt(fixture.sysroot(), QStringLiteral("Applications/Top.app"), QStringLiteral("com.example.top"),
             QStringLiteral("Top"));
    ASSERT_TRUE(waitFor(fixture.model.load()));
    fixture.select(fixture.sysroot().path(QStringLiteral("Applications/./Top.app/")));
    ASSERT_TRUE(fixture.model.current());
    EXPECT_EQ(fixture.model.current()->name, QStringLiteral("Top"));
}

// A dropped bundle outside the scanned folders is listed at once without a size and selected with
// its trailing slash dropped. It starts a footprint scan and is measured later, and dropping it
// again only reselects it.
TEST_F(LoadTest, ADroppedBundleIsAddedUnmeasuredSelectedAtOnceThenMeasured)
{
    bundleAt(fixture.home(), QStringLiteral("Downloads/New.app"), QStringLiteral("com.example.new"),
             QStringLiteral("New"));
    const QString path = fixture.home().path(QStringLiteral("Downloads/New.app"));
    ASSERT_TRUE(waitFor(fixture.model.load()));

    fixture.model.add(QUrl::fromLocalFile(path + u'/'));

    ASSERT_EQ(fixture.model.apps().size(), 1);
    EXPECT_EQ(fixture.model.selectedApp(), path);
    ASSERT_TRUE(fixture.model.current());
    EXPECT_TRUE(fixture.model.scanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.apps().first().size.has_value(); }, kPatienceMs));
    EXPECT_EQ(*fixture.model.apps().first().size, DirWalk::allocatedSize(path));

    fixture.model.add(QUrl::fromLocalFile(path));
    EXPECT_EQ(fixture.model.apps().size(), 1) << "a listed application is only selected";
}

TEST_F(LoadTest, DropsThatAreNoApplicationChangeNothingOrSelectNothing)
{
    fixture.home().createFile(QStringLiteral("notes.txt"), 10);
    fixture.home().createDir(QStringLiteral("Broken.app/Contents"));
    fixture.model.add(QUrl::fromLocalFile(fixture.home().path(QStringLiteral("notes.txt"))));
    fixture.model.add(QUrl(QStringLiteral("https://example.com/Some.app")));
    EXPECT_TRUE(fixture.model.selectedApp().isEmpty());

    fixture.model.add(QUrl::fromLocalFile(fixture.home().path(QStringLiteral("Broken.app"))));
    EXPECT_TRUE(fixture.model.apps().isEmpty());
    EXPECT_EQ(fixture.model.selectedApp(), fixture.home().path(QStringLiteral("Broken.app")));
    EXPECT_FALSE(fixture.model.current());
}

// The cache is created after the first scan, and the reselect picks it up. Selecting a path that
// is not listed leaves the previous footprint in place, starts no scan and leaves current() empty.
TEST(SelectTest, AnUnlistedSelectionClearsTheResultOnly)
{
    ModelFixture fixture;
    const AppInfo selected = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.app"));
    fixture.select(selected.url);
    ASSERT_EQ(fixture.model.footprint().size(), 1);

    fixture.model.select(QStringLiteral("/nowhere/Else.app"));
    EXPECT_EQ(fixture.model.footprint().size(), 1);
    EXPECT_FALSE(fixture.model.scanning());
    EXPECT_FALSE(fixture.model.current());
}

// Two selections in a row: every footprintChanged emission is recorded, and only the second app's
// cache ever shows, so the first scan's result is dropped.
TEST(SelectTest, OnlyTheNewestSelectionsResultsShow)
{
    ModelFixture fixture;
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.first"));
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.second"));
    const AppInfo first = fixture.selectNew(QStringLiteral("First"), QStringLiteral("com.example.first"));
    const AppInfo second = fixture.selectNew(QStringLiteral("Second"), QStringLiteral("com.example.second"));
    QStringList shown;
    QObject::connect(&fixture.model, &UninstallerModel::footprintChanged, [&] {
        for (const Footprint& item : fixture.model.footprint())
            shown.append(item.url);
    });

    fixture.model.select(first.url);
    fixture.model.select(second.url);
    EXPECT_TRUE(fixture.model.scanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.scanning(); }, kPatienceMs));

    EXPECT_EQ(shown, QStringList{fixture.home().path(QStringLiteral("Library/Caches/com.example.second"))});
}

// Of two fake process-table rows, only the one whose executable lies inside the bundle is
// reported. refreshProcesses rescans asynchronously, so the test polls for the empty result.
TEST(SelectTest, FindsTheProcessesAndTheRunningApplication)
{
    ModelFixture fixture;
    const AppInfo selected = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    const QString user = ProcessList::userName(::geteuid());
    fixture.table = {fixture.process(41, user, selected.url + QStringLiteral("/Contents/MacOS/Example")),
                     fixture.process(42, user, QStringLiteral("/usr/bin/zsh"))};
    fixture.select(selected.url);
    EXPECT_EQ(fixture.model.processes(),
              (QList<RunningProcess>{{41, user, selected.url + QStringLiteral("/Contents/MacOS/Example")}}));
    EXPECT_TRUE(fixture.model.isRunning());

    fixture.table.clear();
    fixture.model.refreshProcesses();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.processes().isEmpty(); }, kPatienceMs));
    EXPECT_FALSE(fixture.model.isRunning());
}

// Reselecting rescans and gives the items new ids, so toggling the id from before the reselect
// changes nothing. Items start ticked, and toggling the current id unticks the item.
TEST(SelectTest, ToggleFlipsOnlyAnItemOfTheCurrentList)
{
    ModelFixture fixture;
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.app"));
    const AppInfo selected = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    ASSERT_EQ(fixture.model.footprint().size(), 1);
    const QUuid oldId = fixture.model.footprint().first().id;
    fixture.select(selected.url);

    fixture.model.toggle(oldId);
    EXPECT_TRUE(fixture.model.footprint().first().selected);
    fixture.model.toggle(fixture.model.footprint().first().id);
    EXPECT_FALSE(fixture.model.footprint().first().selected);
}

} // namespace
