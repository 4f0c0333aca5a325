/*
 * Exercises the uninstall path in two layers. UninstallPlan::build is tested as a pure function.
 * Facts about the app, its chosen Footprint items, recorded processes and excluded paths go in.
 * Parts come out with one PlanItem per file, a shell prelude run as administrator, an optional
 * note, and the work left for the user session in quitting. The UninstallerModel tests then drive
 * uninstall() through ModelFixture, which records each RemovalPlan handed to the review in plans
 * and answers with fixture.outcome. That lets each test check the alert, result text, listing and
 * busy flag once the review finishes.
 */
#include "uninstaller/UninstallPlan.h"
#include "uninstaller/UninstallerModel.h"

#include "ModelFixture.h"
#include "removal/ExcludedPaths.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Kind = Footprint::Kind;

// Bundle path shared by facts() and process(); the expected guard command in the kinds test spells
// it out again literally, so both must change together.
const QString kApp = QStringLiteral("/Applications/Example.app");

// Builds a Footprint with a fresh random id, the given size (100 bytes by default) and a trailing
// true flag.
Footprint item(const QString& path, Kind kind, qint64 size = 100)
{
    return {QUuid::createUuid(), path, size, kind, true};
}

// Records a process of the given user running the app's main executable under kApp, with start as
// the start time the admin guard later compares against.
RecordedProcess process(int pid, const QString& user, qint64 start)
{
    return {pid, user, kApp + QStringLiteral("/Contents/MacOS/Example"), start};
}

// Baseline facts: a 4096-byte app at version 2.5 with no last-used date, no leftovers, no
// processes, and uid 501, from which the launchctl gui domain and quitting.uid are built.
UninstallPlan::Facts facts()
{
    UninstallPlan::Facts f;
    f.app = {kApp, QStringLiteral("Example"), QStringLiteral("com.example.app"), QStringLiteral("2.5"), 4096, {}};
    f.uid = 501;
    return f;
}

// Sentence appended to the note whenever the plan needs the administrator password; reused by the
// parameterised note cases.
const QString kPassword = QStringLiteral("You'll be asked for your password once because some items belong to the system.");

// With nothing chosen and nothing running, the plan holds just the bundle itself, included, not
// permanent-only, with no prelude and no note.
TEST(UninstallPlanTest, AnIdleAppWithoutLeftoversIsOneItemWithoutNoteOrAdministrator)
{
    const UninstallPlan::Parts parts = UninstallPlan::build(facts());
    ASSERT_EQ(parts.items.size(), 1);
    const PlanItem& app = parts.items.first();
    EXPECT_EQ(app.url, QUrl::fromLocalFile(kApp));
    EXPECT_EQ(app.size, 4096);
    EXPECT_EQ(app.reason, QStringLiteral("The Example app itself (version 2.5)."));
    EXPECT_FALSE(app.needsAdmin);
    EXPECT_FALSE(app.permanentOnly);
    EXPECT_TRUE(app.include);
    EXPECT_TRUE(parts.adminPrelude.isEmpty());
    EXPECT_FALSE(parts.note);
}

TEST(UninstallPlanTest, EveryKindGetsItsReasonItsAdministratorNeedAndItsWayToBeStopped)
{
    UninstallPlan::Facts f = facts();
    // Clearing the measured size checks that an unmeasured bundle still yields a PlanItem, counted
    // as 0 bytes.
    f.app.size.reset();
    // One item of each kind, in the order the reasons and needsAdmin lists below follow; the
    // daemon path carries a single quote so the prelude's shell quoting is exercised.
    f.chosen = {item(QStringLiteral("/home/u/Library/Caches/com.example.app"), Kind::userFile),
                item(QStringLiteral("/Library/Application Support/Example"), Kind::systemFile),
                item(QStringLiteral("/Library/LaunchDaemons/com.example.it's.plist"), Kind::daemon),
                item(QStringLiteral("/Library/LaunchAgents/com.example.agent.plist"), Kind::systemAgent),
                item(QStringLiteral("/home/u/Library/LaunchAgents/com.example.mine.plist"), Kind::userAgent)};
    // Two root processes and one of alice: only the root ones become guarded kills in the prelude,
    // while alice's goes to quitting.userProcesses.
    f.processes = {process(412, QStringLiteral("root"), 7000), process(900, QStringLiteral("alice"), 8000),
                   process(413, QStringLiteral("root"), 7001)};

    const UninstallPlan::Parts parts = UninstallPlan::build(f);

    ASSERT_EQ(parts.items.size(), 6);
    EXPECT_EQ(parts.items[0].size, 0) << "an unmeasured app counts 0 bytes";
    const QStringList reasons = {
        QStringLiteral("Settings, caches or data Example stored in your Library."),
        QStringLiteral("System-wide file installed by Example."),
        QStringLiteral("Background service that runs Example code as root. It is stopped first, then removed."),
        QStringLiteral("Starts part of Example when you log in. It is stopped first, then removed."),
        QStringLiteral("Starts part of Example when you log in. It is stopped first, then removed.")};
    // Only the file outside the user's home and the two system-level services need the
    // administrator; the user cache and the user agent do not.
    const QList<bool> needsAdmin = {false, true, true, true, false};
    // Items are offset by one because the app bundle is item 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(parts.items[i + 1].reason, reasons[i]);
        EXPECT_EQ(parts.items[i + 1].needsAdmin, needsAdmin[i]) << i;
        EXPECT_EQ(parts.items[i + 1].url, QUrl::fromLocalFile(f.chosen[i].url));
    }

    // Expected kill command for one process. It fires only if /proc/<pid>/exe still resolves to
    // the app's executable and field 20 of /proc/<pid>/stat, counted after the command name's
    // closing parenthesis, equals the recorded start time. A pid reused by another program is
    // therefore not signalled.
    const auto guard = [](int pid, int start, const char* signal) {
        return QStringLiteral("[ \"$(/bin/readlink /proc/%1/exe 2>/dev/null)\" = '/Applications/Example.app/Contents/MacOS/Example' ] && "
                              "[ \"$(/bin/sed 's/^.*) //' /proc/%1/stat 2>/dev/null | /usr/bin/cut -d' ' -f20)\" = %2 ] && "
                              "/bin/kill -%3 %1 2>/dev/null")
            .arg(pid)
            .arg(start)
            .arg(QLatin1String(signal));
    };
    // Expected prelude order: the daemon is booted out of the system domain, the system agent out
    // of gui/501, then one line sends TERM to each root process, sleeps a second and sends KILL,
    // ending in || true so a process that already exited does not fail the prelude. The daemon's
    // single quote becomes '\'' inside the single-quoted path.
    EXPECT_EQ(parts.adminPrelude,
              (QStringList{
                  QStringLiteral("/bin/launchctl bootout system '/Library/LaunchDaemons/com.example.it'\\''s.plist' 2>/dev/null || true"),
                  QStringLiteral("/bin/launchctl bootout gui/501 '/Library/LaunchAgents/com.example.agent.plist' 2>/dev/null || true"),
                  guard(412, 7000, "TERM") + QStringLiteral("; ") + guard(413, 7001, "TERM") + QStringLiteral("; /bin/sleep 1; ")
                      + guard(412, 7000, "KILL") + QStringLiteral("; ") + guard(413, 7001, "KILL") + QStringLiteral(" || true")}));
    // A root process makes the note mention stopping background services and adds the password
    // sentence.
    EXPECT_EQ(parts.note, QStringLiteral("Example is running. Brimstack will quit it and stop its background services before "
                                         "removing anything. ") + kPassword);

    // The user agent and alice's process are left for the unprivileged side, together with the uid
    // that the gui domain used.
    EXPECT_EQ(parts.quitting.userAgents, QStringList{f.chosen[4].url});
    EXPECT_EQ(parts.quitting.userProcesses, QList<RecordedProcess>{f.processes[1]});
    EXPECT_EQ(parts.quitting.uid, 501u);
}

// One row of the note table: what is running, whether the workspace reports the app, whether the
// bundle's folder needs the administrator, and the note build must return.
struct NoteCase
{
    const char* description;
    QList<RecordedProcess> processes;
    bool applicationRuns;
    bool appNeedsAdmin;
    std::optional<QString> note;
};

// Lets gtest print the row's description instead of raw bytes when a case fails.
void PrintTo(const NoteCase& row, std::ostream* os)
{
    *os << row.description;
}

class NoteTest : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P(NoteTest, SaysWhatWillBeQuitAndWhetherThePasswordIsAsked)
{
    UninstallPlan::Facts f = facts();
    f.processes = GetParam().processes;
    // A workspace-reported application alone is enough for the quit note, with no process in the
    // table.
    if (GetParam().applicationRuns)
        f.applications = {process(77, QStringLiteral("alice"), 1)};
    f.appNeedsAdmin = GetParam().appNeedsAdmin;
    EXPECT_EQ(UninstallPlan::build(f).note, GetParam().note);
}

const QString kQuits = QStringLiteral("Example is running. Brimstack will quit it before removing anything.");

// Five rows: no note when idle; the short quit note for a user process or a workspace entry; the
// services and password note for a root process; the bare password sentence when only the folder
// needs the administrator.
INSTANTIATE_TEST_SUITE_P(
    Notes, NoteTest,
    ::testing::Values(
        NoteCase{"nothing running", {}, false, false, std::nullopt},
        NoteCase{"a process of the user", {process(9, QStringLiteral("alice"), 1)}, false, false, kQuits},
        NoteCase{"only the workspace sees it", {}, true, false, kQuits},
        NoteCase{"a root process", {process(9, QStringLiteral("root"), 1)}, false, false,
                 QStringLiteral("Example is running. Brimstack will quit it and stop its background services "
                                "before removing anything. ") + kPassword},
        NoteCase{"a folder the user cannot write", {}, false, true, kPassword}));

// Daemons and agents whose files are in f.excluded will not be removed, so no launchctl bootout is
// emitted for them and the prelude stays empty.
TEST(UninstallPlanTest, ServicesWhoseFilesWillBeRefusedAreNotStopped)
{
    UninstallPlan::Facts f = facts();
    const QString excluded = QStringLiteral("/Library/LaunchDaemons/com.example.kept.plist");
    f.chosen = {item(excluded, Kind::daemon), item(QStringLiteral("/Library/LaunchAgents/com.example.kept.plist"), Kind::systemAgent)};
    f.excluded = ExcludedPaths({excluded, f.chosen[1].url});
    const UninstallPlan::Parts parts = UninstallPlan::build(f);
    EXPECT_TRUE(parts.adminPrelude.isEmpty());
}

// With no selected app, uninstall() returns an already finished future, never raises busy and
// hands no plan to the review.
TEST(UninstallTest, WithoutACurrentApplicationNothingHappens)
{
    ModelFixture fixture;
    const QFuture<void> done = fixture.model.uninstall();
    EXPECT_TRUE(done.isFinished());
    EXPECT_FALSE(fixture.model.busy());
    EXPECT_TRUE(fixture.plans.isEmpty());
}

// Two leftovers are found, and toggling the first unticks it, so the plan carries the bundle plus
// only the second item. busyChanged is watched to prove busy was raised while the review ran.
TEST(UninstallTest, HandsThePlanWithItsTitleModuleAndTickedItemsToTheReview)
{
    ModelFixture fixture;
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.app"));
    fixture.home().createDir(QStringLiteral("Library/Logs/Example"));
    const AppInfo app = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    ASSERT_EQ(fixture.model.footprint().size(), 2);
    fixture.model.toggle(fixture.model.footprint().first().id);
    bool busyDuringReview = false;
    QObject::connect(&fixture.model, &UninstallerModel::busyChanged, [&] { busyDuringReview |= fixture.model.busy(); });

    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    ASSERT_EQ(fixture.plans.size(), 1);
    const RemovalPlan& plan = fixture.plans.first();
    EXPECT_EQ(plan.title, QStringLiteral("Uninstall Example"));
    EXPECT_EQ(plan.module, QStringLiteral("Uninstaller"));
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
    EXPECT_TRUE(plan.prelude);
    ASSERT_EQ(plan.items.size(), 2);
    EXPECT_EQ(plan.items[0].url, QUrl::fromLocalFile(app.url));
    EXPECT_EQ(plan.items[1].url, QUrl::fromLocalFile(fixture.model.footprint()[1].url));
    EXPECT_FALSE(plan.note) << "the user may write ~/Applications and nothing runs";
    EXPECT_TRUE(busyDuringReview);
    EXPECT_FALSE(fixture.model.busy()) << "a cancelled review changes nothing but busy";
    EXPECT_EQ(fixture.model.footprint().size(), 2);
}

// A root process running the bundle's executable is recorded in planFacts with start time 4242,
// and that same pid and start time appear in the single prelude guard.
TEST(UninstallTest, RecordsEachProcessWithItsExecutableAndStartTime)
{
    ModelFixture fixture;
    const AppInfo app = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    const QString exe = app.url + QStringLiteral("/Contents/MacOS/Example");
    fixture.table = {fixture.process(300, QStringLiteral("root"), exe, 4242)};

    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    const std::optional<UninstallPlan::Facts> facts = fixture.model.planFacts();
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->processes, (QList<RecordedProcess>{{300, QStringLiteral("root"), exe, 4242}}));
    ASSERT_EQ(fixture.plans.first().adminPrelude.size(), 1);
    EXPECT_TRUE(fixture.plans.first().adminPrelude.first().contains(QStringLiteral("/proc/300/stat")));
    EXPECT_TRUE(fixture.plans.first().adminPrelude.first().contains(QStringLiteral(" = 4242 ]")));
}

// The outcome removes the bundle plus three items and fails on one cache folder. The result counts
// only the three related items, and the alert lists the failure with the home prefix shown as ~.
// errorMessage is not shown because the bundle itself was removed.
TEST(UninstallTest, ARemovedAppLeavesTheListWithItsResultAndTheFailuresInTheAlert)
{
    ModelFixture fixture;
    const AppInfo app = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    const QString home = fixture.home().path();
    RemovalOutcome outcome;
    outcome.removed = {QUrl::fromLocalFile(app.url), QUrl::fromLocalFile(home + QStringLiteral("/a")), QUrl::fromLocalFile(home + QStringLiteral("/b")),
                       QUrl::fromLocalFile(home + QStringLiteral("/c"))};
    outcome.failed = {QUrl::fromLocalFile(home + QStringLiteral("/Library/Caches/com.example.app"))};
    outcome.errorMessage = QStringLiteral("not shown");
    fixture.outcome = outcome;

    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    EXPECT_TRUE(fixture.model.apps().isEmpty());
    EXPECT_TRUE(fixture.model.selectedApp().isEmpty());
    EXPECT_TRUE(fixture.model.footprint().isEmpty());
    EXPECT_EQ(fixture.model.lastResult(),
              QStringLiteral("Example was removed with 3 related item(s). You can restore it from History & Undo."));
    EXPECT_EQ(fixture.model.alert(),
              QStringLiteral("Example was removed, but 1 related item(s) could not be: ~/Library/Caches/com.example.app"));
    EXPECT_FALSE(fixture.model.busy());
}

// Only the first leftover is removed and the bundle stays. The outcome's error message becomes the
// alert, the app stays listed and selected, and the footprint is rescanned down to the remaining
// item.
TEST(UninstallTest, AnAppThatStaysKeepsItsListingAndShowsTheServicesMessage)
{
    ModelFixture fixture;
    fixture.home().createDir(QStringLiteral("Library/Caches/com.example.app"));
    fixture.home().createDir(QStringLiteral("Library/Logs/Example"));
    const AppInfo app = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    const QString gone = fixture.model.footprint().first().url;
    RemovalOutcome outcome;
    outcome.removed = {QUrl::fromLocalFile(gone)};
    outcome.errorMessage = QStringLiteral("The administrator password was not given.");
    fixture.outcome = outcome;

    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    EXPECT_EQ(fixture.model.alert(), QStringLiteral("The administrator password was not given."));
    EXPECT_EQ(fixture.model.apps().size(), 1);
    EXPECT_EQ(fixture.model.selectedApp(), app.url);
    ASSERT_EQ(fixture.model.footprint().size(), 1);
    EXPECT_NE(fixture.model.footprint().first().url, gone);
    EXPECT_TRUE(fixture.model.lastResult().isEmpty());

    // A second attempt with an empty outcome, with nothing removed and no error message, falls
    // back to the generic could-not-be-removed alert.
    fixture.model.clearAlert();
    fixture.outcome = RemovalOutcome{};
    ASSERT_TRUE(waitFor(fixture.model.uninstall()));
    EXPECT_EQ(fixture.model.alert(), QStringLiteral("Example could not be removed. Try quitting it first, or check that your "
                                                    "account may change its folder."));
}

} // namespace
