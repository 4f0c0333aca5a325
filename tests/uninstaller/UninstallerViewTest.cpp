/*
 * Checks the uninstaller screen against a ModelFixture model. Each test drives the model: it
 * selects an application, sets the process table, toggles footprint items, runs an uninstall or
 * handles a drop. It then reads what the view's detail pane, list pane and alert box show. The
 * fixture writes three footprint files before it builds the view, and only then selects the
 * application, so the view learns of the selection and its scan through the model. Some tests show
 * the window so that clicks, Tab focus and drag-and-drop reach real widgets. The last three tests
 * build their own fixture to watch the first read of the application list.
 */
#include "uninstaller/UninstallerView.h"

#include "support/ScreenShots.h"
#include "ModelFixture.h"
#include "uninstaller/AppDetail.h"
#include "uninstaller/AppListPane.h"
#include "uninstaller/AppRow.h"
#include "uninstaller/FootprintRow.h"
#include "ui/controls/ActionCircle.h"
#include "ui/containers/Card.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/GlassButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/containers/Panel.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QMimeData>

namespace {

// The screen over a model with one application in ~/Applications that has a
// cache, a login agent of the user's and a system daemon.
class UninstallerViewTest : public ::testing::Test
{
protected:
    // The order matters: the footprint files exist before the application is selected, so its scan
    // finds exactly the cache, the user's login agent and the system daemon, which are the three
    // rows the tests count.
    void SetUp() override
    {
        // A 50000-byte cache under the home folder becomes the userFile row that later tests
        // untick.
        fixture.home().createFile(QStringLiteral("Library/Caches/com.example.app/data"), 50000);
        fixture.home().createFile(QStringLiteral("Library/LaunchAgents/com.example.app.agent.plist"),
                                  AppFixture::launchPlist(QStringLiteral("/bin/true")));
        // This file lives under the system root, not the home folder, so it is listed as the
        // daemon kind with the yellow pill rather than as a user agent.
        fixture.sysroot().createFile(QStringLiteral("Library/LaunchDaemons/com.example.app.daemon.plist"),
                                     AppFixture::launchPlist(QStringLiteral("/bin/true")));
        // The view is built on the model before anything is selected, so every later change
        // reaches it only through the model.
        view = std::make_unique<UninstallerView>(fixture.model);
        // The returned AppInfo is kept as `app`; its url is the bundle path that the process paths
        // and selection checks are built from.
        app = fixture.selectNew(QStringLiteral("Example"), QStringLiteral("com.example.app"));
    }

    AppDetail* detail() const { return view->detail(); }

    // Returns the first footprint row of the given kind. If there is none, it records a non-fatal
    // failure and returns nullptr, which is why some callers assert on the result.
    FootprintRow* rowOf(Footprint::Kind kind) const
    {
        for (FootprintRow* row : detail()->footprintRows()) {
            if (row->item().kind == kind)
                return row;
        }
        ADD_FAILURE() << "no row of that kind";
        return nullptr;
    }

    // The fixture is declared before the view, so members are destroyed in reverse order and the
    // model still exists while the view is torn down.
    ModelFixture fixture;
    std::unique_ptr<UninstallerView> view;
    AppInfo app;
};

TEST_F(UninstallerViewTest, ShowsTheSelectedApplicationWithItsFootprintAndProcesses)
{
    // There are two processes inside the bundle, one owned by root; the expected processes line
    // marks only that one with "(system)".
    fixture.table = {fixture.process(41, QStringLiteral("alice"), app.url + QStringLiteral("/Contents/MacOS/Example")),
                     fixture.process(42, QStringLiteral("root"), app.url + QStringLiteral("/Contents/MacOS/Helper"))};
    // Selecting the application again makes the detail read the process table that was set after
    // SetUp.
    fixture.select(app.url);

    EXPECT_TRUE(detail()->card()->isVisibleTo(view.get()));
    EXPECT_FALSE(detail()->emptyForm()->isVisibleTo(view.get()));
    EXPECT_EQ(detail()->nameLabel()->text(), QStringLiteral("Example"));
    EXPECT_TRUE(detail()->runningPill()->isVisibleTo(view.get()));
    EXPECT_TRUE(detail()->processesBox()->isVisibleTo(view.get()));
    EXPECT_EQ(detail()->processesLine()->text(), QStringLiteral("Example, Helper (system)"));

    // The three rows are the cache, the login agent and the daemon written in SetUp.
    ASSERT_EQ(detail()->footprintRows().size(), 3);
    // The user's login agent takes the uninstaller module's tint, while the system daemon is drawn
    // in the theme's yellow.
    const QColor accent = Module(Module::uninstaller).tint();
    EXPECT_EQ(rowOf(Footprint::Kind::userAgent)->kindPill()->text(), QStringLiteral("Login agent"));
    EXPECT_EQ(rowOf(Footprint::Kind::userAgent)->kindPill()->color(), accent);
    EXPECT_EQ(rowOf(Footprint::Kind::daemon)->kindPill()->text(), QStringLiteral("Background service"));
    EXPECT_EQ(rowOf(Footprint::Kind::daemon)->kindPill()->color(), Theme::yellow());
    EXPECT_FALSE(detail()->noFilesLabel()->isVisibleTo(view.get()));
    EXPECT_TRUE(detail()->uninstallButton()->isEnabled());

    // Renders the populated detail as the "uninstaller-detail" screenshot.
    ScreenShots::render(*view, Module::uninstaller, QStringLiteral("uninstaller-detail"));
}

// What is not known is left out: a damaged AppImage has no version and no
// identifier, and shows no "Version  · " with nothing after it.
TEST_F(UninstallerViewTest, TheVersionLineLeavesOutWhatIsNotKnown)
{
    // Each case gives versionLine's output for a present or empty version and identifier. Present
    // parts are joined with " · ", and only the version gets the "Version " prefix.
    const struct
    {
        const char* version;
        const char* identifier;
        const char* line;
    } cases[] = {
        {"1.2.3", "org.example.Foo", "Version 1.2.3 · org.example.Foo"},
        {"", "org.example.Foo", "org.example.Foo"},
        {"1.2.3", "", "Version 1.2.3"},
        {"", "", ""},
    };
    // Each case copies the fixture's application so that only the two fields under test differ,
    // and the streamed message names the failing pair.
    for (const auto& [version, identifier, line] : cases) {
        AppInfo shown = app;
        shown.version = QString::fromUtf8(version);
        shown.bundleID = QString::fromUtf8(identifier);
        EXPECT_EQ(AppDetail::versionLine(shown), QString::fromUtf8(line)) << version << '|' << identifier;
    }

    // The same empty pair checked on screen: the version label is hidden instead of shown blank,
    // and the name still shows.
    AppInfo damaged = app;
    damaged.version.clear();
    damaged.bundleID.clear();
    fixture.model.setApps({damaged});
    fixture.select(damaged.url);
    EXPECT_FALSE(detail()->versionLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(detail()->nameLabel()->text(), QStringLiteral("Example"));
}

TEST_F(UninstallerViewTest, CountsAnUnmeasuredAppAsZeroAndTheTickedItemsInTheFigures)
{
    // Waits for the size measured in the background to arrive, then replaces the application with
    // a copy without a size. This stands for the moment it is listed before its size is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.apps().first().size.has_value(); }, kPatienceMs));
    AppInfo unmeasured = app;
    unmeasured.size.reset();
    fixture.model.setApps({unmeasured}); // as listed, before its size arrives
    FootprintRow* cache = rowOf(Footprint::Kind::userFile);
    ASSERT_TRUE(cache);
    // Every footprint item starts ticked, so the expected total is the sum of all item sizes. With
    // an unmeasured application, figuresText gets 0 for the app itself.
    qint64 ticked = 0;
    for (const Footprint& item : fixture.model.footprint())
        ticked += item.size;
    EXPECT_EQ(detail()->figuresLabel()->text(), AppDetail::figuresText(0, ticked));
    EXPECT_EQ(detail()->uninstallButton()->subtitle(), formatBytes(ticked));
    ASSERT_EQ(view->listPane()->shown().size(), 1);
    // The list row shows "…" for the missing size, and the fixture's application reads as never
    // opened.
    EXPECT_EQ(AppRow::sizeText(view->listPane()->shown().first()), QStringLiteral("…"));
    EXPECT_EQ(AppRow::openedText(app), QStringLiteral("Never opened"));

    // Toggling each item once unticks all of them. The button's byte count drops to zero, but the
    // button stays enabled because the application itself is still removed.
    for (const Footprint& item : fixture.model.footprint())
        fixture.model.toggle(item.id);
    EXPECT_EQ(detail()->uninstallButton()->subtitle(), formatBytes(0)) << "the app alone is left";
    EXPECT_TRUE(detail()->uninstallButton()->isEnabled());
    EXPECT_FALSE(rowOf(Footprint::Kind::userFile)->checkBox()->isOn());
}

TEST_F(UninstallerViewTest, AClickOnARowSelectsItsApplicationAndTheTickBoxTogglesItsItem)
{
    // Selecting a path that is not listed leaves the detail on its empty form. The window is then
    // sized and shown so the lazy list builds its first row.
    fixture.model.select(QStringLiteral("/nowhere/Else.app"));
    EXPECT_TRUE(detail()->emptyForm()->isVisibleTo(view.get()));
    view->resize(1000, 720);
    view->show();
    // qobject_cast yields null if row 0 is not an AppRow, which the next assertion catches.
    auto* row = qobject_cast<AppRow*>(view->listPane()->list()->rowFor(0));
    ASSERT_TRUE(row);
    // The row's clicked signal is emitted directly instead of simulating a mouse press.
    emit row->clicked();
    EXPECT_EQ(fixture.model.selectedApp(), app.url);
    // The footprint rows exist only after the newly selected application's scan ends, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.scanning(); }, kPatienceMs));

    FootprintRow* cache = rowOf(Footprint::Kind::userFile);
    ASSERT_TRUE(cache);
    // Clicking the tick box clears the model item's selected flag; the row is looked up again
    // afterwards to read it.
    emit cache->checkBox()->clicked();
    EXPECT_FALSE(rowOf(Footprint::Kind::userFile)->item().selected);
}

// The application list is a Tab stop: Tab reaches it from the search field, and
// Return (or Space) selects the application the keyboard is on.
TEST_F(UninstallerViewTest, TheKeyboardReachesAndSelectsAnApplication)
{
    fixture.model.select(QStringLiteral("/nowhere/Else.app"));
    view->resize(1000, 720);
    view->show();
    // Tab and key presses only move focus in the active window, so the test waits until the view
    // is active.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    LazyRowList* list = view->listPane()->list();
    EXPECT_EQ(list->focusPolicy(), Qt::TabFocus);

    view->listPane()->searchField()->setFocus();
    // Presses Tab from whichever widget has focus, at most five times, and stops once the list has
    // it. The test therefore does not depend on how many Tab stops lie in between.
    for (int i = 0; i < 5 && !list->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    // With one application listed, Return on the list selects the fixture's application.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(fixture.model.selectedApp(), app.url);
}

TEST_F(UninstallerViewTest, DroppedApplicationsAreHandedToTheModelAndTheLastOneIsSelected)
{
    // Two valid bundles outside the listed folders are the drop's payload.
    const QString first = fixture.createBundle(QStringLiteral("Downloads/First.app"),
                                               AppFixture::bundleInfo(QStringLiteral("com.example.first")));
    const QString second = fixture.createBundle(QStringLiteral("Downloads/Second.app"),
                                                AppFixture::bundleInfo(QStringLiteral("com.example.second")));
    QMimeData data;
    // A plain file sits between the two bundles. The expected count of 3 is the fixture's
    // application plus the two dropped bundles, so the plain file is ignored, and the last valid
    // bundle becomes the selection.
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(QStringLiteral("/etc/hosts")),
                  QUrl::fromLocalFile(second)});
    // The drop goes to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &enter);
    // The enter event must be accepted for the view to take the drop that follows.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &drop);

    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(fixture.model.apps().size(), 3);
    EXPECT_EQ(fixture.model.selectedApp(), second);
}

TEST_F(UninstallerViewTest, AFailureOpensTheAlertAndClosingItClearsTheModelsMessage)
{
    // An outcome with only an error message stands for a removal that failed; waitFor blocks until
    // the model's uninstall finishes.
    RemovalOutcome outcome;
    outcome.errorMessage = QStringLiteral("The administrator password was not given.");
    fixture.outcome = outcome;
    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    QMessageBox* alert = view->alertBox();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn't finish uninstalling"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The administrator password was not given."));
    // Closing the alert as a user would, with Ok, clears the message the model held.
    alert->done(QMessageBox::Ok);
    EXPECT_TRUE(fixture.model.alert().isEmpty());
}

TEST_F(UninstallerViewTest, AfterARemovalTheEmptyDetailShowsTheResult)
{
    RemovalOutcome outcome;
    // Only the bundle itself is reported removed, which gives the "0 related item(s)" in the
    // result text.
    outcome.removed = {QUrl::fromLocalFile(app.url)};
    fixture.outcome = outcome;
    ASSERT_TRUE(waitFor(fixture.model.uninstall()));

    EXPECT_TRUE(detail()->emptyForm()->isVisibleTo(view.get()));
    EXPECT_EQ(detail()->resultLabel()->text(),
              QStringLiteral("Example was removed with 0 related item(s). You can restore it from History & Undo."));
    // Gathers every TextLabel text on the empty form to find the explanation, and prints them all
    // joined with "|" if it is missing.
    QStringList texts;
    for (const TextLabel* label : detail()->emptyForm()->findChildren<TextLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Deleting an app leaves its settings, caches, menu entries and autostart entries behind. "
                       "Brimstack finds them, stops what's running and removes it all — after you review the list.")))
        << texts.join(u'|').toStdString();
    // A removal without an error message opens no alert.
    EXPECT_FALSE(view->alertBox());
}

TEST(UninstallerScreenTest, LoadsTheListOnlyWhenItWasNeverLoaded)
{
    ModelFixture fixture;
    int loads = 0;
    // Adds one only when listingChanged fires with listing() true, so it counts each start of a
    // list read, not its end.
    QObject::connect(&fixture.model, &UninstallerModel::listingChanged, [&] { loads += fixture.model.listing(); });
    { UninstallerView first(fixture.model); }
    EXPECT_TRUE(fixture.model.loaded());
    // The first read must finish before the second view is built, or the second view could not
    // tell a running read from a finished one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.listing(); }));
    UninstallerView second(fixture.model);
    // The second view starts no read because the model has already loaded; only the refresh button
    // starts a second one.
    EXPECT_EQ(loads, 1);
    emit second.refreshButton()->clicked();
    EXPECT_EQ(loads, 2);
    // Waits for the refresh's read to finish before the fixture is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.listing(); }));
}

// The screen is up before any application is read: the list is read off the GUI
// thread, said to be reading meanwhile, and filled in as it is read.
TEST(UninstallerScreenTest, ShowsItselfAtOnceAndTheListAsItIsRead)
{
    ModelFixture fixture;
    fixture.createBundle(QStringLiteral("Applications/Example.app"),
                         AppFixture::bundleInfo(QStringLiteral("com.example.app"), QStringLiteral("Example")));
    UninstallerView view(fixture.model);
    // Right after construction the read is still running and no application is known yet, so the
    // list is read off the GUI thread while the "listing" line shows.
    EXPECT_TRUE(fixture.model.listing());
    EXPECT_TRUE(fixture.model.apps().isEmpty());
    EXPECT_TRUE(view.listPane()->listingLine()->isVisibleTo(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.model.listing(); }));
    ASSERT_EQ(view.listPane()->shown().size(), 1);
    EXPECT_EQ(view.listPane()->shown().first().name, QStringLiteral("Example"));
    EXPECT_FALSE(view.listPane()->listingLine()->isVisibleTo(&view));
    EXPECT_FALSE(view.listPane()->emptyLine()->isVisibleTo(&view));
}

// A desktop whose apps are all Debian packages: the empty list says what it lists,
// from which folders, and where packages are removed.
TEST(UninstallerScreenTest, AnEmptyListSaysWhatItListsAndWherePackagesGo)
{
    // No bundle is created, so the read finds nothing.
    ModelFixture fixture;
    UninstallerView view(fixture.model);
    // The empty message stays hidden while reading, so it never claims an empty list before the
    // read is done.
    EXPECT_FALSE(view.listPane()->emptyLine()->isVisibleTo(&view)); // while reading
    // Waits for both conditions, loaded and not listing, so the read has started and also
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.model.loaded() && !fixture.model.listing(); }));
    TextLabel* empty = view.listPane()->emptyLine();
    EXPECT_TRUE(empty->isVisibleTo(&view));
    EXPECT_TRUE(empty->text().startsWith(QStringLiteral("No AppImages found in ")));
    EXPECT_TRUE(empty->text().contains(QStringLiteral("~/Applications, ~/AppImages or ~/.local/bin, the folders")));
    EXPECT_TRUE(empty->text().endsWith(
        QStringLiteral("Apps installed as Debian packages are removed with your package manager.")));
    // Renders the empty list as the "uninstaller-empty" screenshot.
    ScreenShots::render(view, Module::uninstaller, QStringLiteral("uninstaller-empty"));
}

} // namespace
