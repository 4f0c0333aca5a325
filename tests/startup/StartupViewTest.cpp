/*
 * Checks how StartupView follows StartupModel through its stages: IntroView before any scan,
 * ScanningView while one runs, then StartupResults, which stays up through later scans. The
 * fixture wires the model to a FakeShell whose program file is created in SetUp and whose gate can
 * hold a scan open. Tests plant entries with fill(), wait for model.scan(), then inspect the
 * results stage through row(), its header and the confirmation dialogs it opens. Several tests
 * also render screenshots of each stage.
 */
#include "support/StartupFixture.h"

#include "support/ScreenShots.h"
#include "platform/desktop/Desktop.h"
#include "startup/StartupResults.h"
#include "startup/StartupRow.h"
#include "startup/StartupView.h"
#include "support/Wait.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/Pill.h"
#include "ui/controls/PushButton.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QGuiApplication>

namespace {

class StartupViewTest : public StartupHomeTest
{
protected:
    void SetUp() override
    {
        StartupHomeTest::SetUp();
        shell.program = home.createFile(QStringLiteral("bin/agent"), 10);
        // The view is built on the model before any scan, so its first stage is the intro.
        view = std::make_unique<StartupView>(model);
    }

    // Null while the stage is not the results list, so callers wait for a scan first.
    StartupResults* results() const { return qobject_cast<StartupResults*>(view->stage()); }

    // Finds the first row whose item has this label. When none matches, it adds a failure and
    // returns null.
    StartupRow* row(const QString& label) const
    {
        for (StartupRow* found : results()->rows()) {
            if (found->item().label == label)
                return found;
        }
        ADD_FAILURE() << "no row " << label.toStdString();
        return nullptr;
    }

    // Plants four items: a user agent running shell.program, a user autostart entry whose program
    // /opt/tray/gone does not exist, a system entry with a genieo-like name, and a daemon with no
    // program.
    void fill()
    {
        auto agent = [&](const QString& label, const QString& program) {
            return plist({{QStringLiteral("Label"), label}, {QStringLiteral("Program"), program}});
        };
        home.createFile(QStringLiteral("Library/LaunchAgents/a.plist"), agent(QStringLiteral("com.ann.sync"), shell.program));
        home.createFile(QStringLiteral(".config/autostart/tray.desktop"), desktopEntry(QStringLiteral("/opt/tray/gone")));
        sysroot.createFile(QStringLiteral("etc/xdg/autostart/com.genieo.helper.desktop"), desktopEntry(shell.program));
        sysroot.createFile(QStringLiteral("Library/LaunchDaemons/d.plist"),
                           plist({{QStringLiteral("Label"), QStringLiteral("com.vendor.daemon")}}));
    }

    FakeShell shell;
    Pools pools;
    // shell and pools are declared above model, so they are constructed before model's initializer
    // uses them.
    StartupModel model{pools, testSettings().exclusions, shell.services()};
    std::unique_ptr<StartupView> view;
};

TEST_F(StartupViewTest, IntroThenScanningThenResultsThatStayThroughRescans)
{
    ASSERT_TRUE(qobject_cast<IntroView*>(view->stage()));
    ScreenShots::render(*view, Module::startup, QStringLiteral("startup-intro"));

    fill();
    // A fresh gate holds the scan unfinished while the scanning stage is inspected. The local copy
    // keeps this gate alive after shell.gate is replaced.
    shell.gate = std::make_shared<Gate>();
    const std::shared_ptr<Gate> gate = shell.gate;
    const QFuture<void> first = model.scan();
    auto* scanning = qobject_cast<ScanningView*>(view->stage());
    ASSERT_TRUE(scanning);
    EXPECT_EQ(scanning->title(), QStringLiteral("Checking startup items…"));
    EXPECT_EQ(scanning->detail(), QStringLiteral("Checking which package installed each entry"));
    gate->open.release();
    ASSERT_TRUE(waitFor(first));
    StartupResults* shown = results();
    ASSERT_TRUE(shown);

    // The rescan gets its own gate, so the results stage can be checked mid-scan.
    shell.gate = std::make_shared<Gate>();
    const std::shared_ptr<Gate> second = shell.gate;
    const QFuture<void> again = model.scan();
    EXPECT_EQ(results(), shown); // a later scan keeps the list on screen
    // The rescan button stays off while a scan runs and comes back once it finishes.
    EXPECT_FALSE(shown->rescanButton()->isEnabled());
    second->open.release();
    ASSERT_TRUE(waitFor(again));
    EXPECT_TRUE(shown->rescanButton()->isEnabled());
}

TEST_F(StartupViewTest, ShowsSectionsRowsAndVerdicts)
{
    fill();
    ASSERT_TRUE(waitFor(model.scan()));
    ScreenShots::render(*view, Module::startup, QStringLiteral("startup-results"));

    // Three of the four planted items are flagged. The user agent, run by the signed shell
    // program, counts as fine.
    EXPECT_EQ(results()->header()->title(), QStringLiteral("3 item(s) need attention"));
    EXPECT_EQ(results()->header()->subtitle(),
              QStringLiteral("4 background items checked. Items installed by your system's packages are normally fine."));
    // Sections follow the items' scopes, so the user's launch agent and autostart entry share the
    // first section.
    EXPECT_EQ(results()->sectionTitles(), QStringList({QStringLiteral("YOUR AUTOSTART ENTRIES"),
                                                       QStringLiteral("SYSTEM-WIDE AUTOSTART ENTRIES"),
                                                       QStringLiteral("SYSTEM LAUNCH DAEMONS")}));
    EXPECT_FALSE(results()->emptyText()->isVisible());

    const StartupRow* adware = row(QStringLiteral("com.genieo.helper"));
    EXPECT_EQ(adware->pill()->text(), QStringLiteral("Suspicious: matches genieo adware"));
    EXPECT_EQ(adware->pill()->color(), Theme::red());
    EXPECT_EQ(adware->symbol()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    const StartupRow* missing = row(QStringLiteral("tray"));
    EXPECT_EQ(missing->pill()->color(), Theme::orange());
    const StartupRow* daemon = row(QStringLiteral("com.vendor.daemon"));
    // With no program, the path label shows the daemon's property list. With one, it shows the
    // program, as for com.ann.sync.
    EXPECT_EQ(daemon->pathLabel()->text(), sysroot.path(QStringLiteral("Library/LaunchDaemons/d.plist")));
    const StartupRow* unsignedAgent = row(QStringLiteral("com.ann.sync"));
    EXPECT_EQ(unsignedAgent->pill()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(unsignedAgent->symbol()->symbol(), QStringLiteral("checkmark.seal.fill"));
    EXPECT_EQ(unsignedAgent->pathLabel()->text(), shell.program);
}

TEST_F(StartupViewTest, NothingFound)
{
    ASSERT_TRUE(waitFor(model.scan()));
    ScreenShots::render(*view, Module::startup, QStringLiteral("startup-empty"));
    EXPECT_EQ(results()->header()->title(), QStringLiteral("Everything looks fine"));
    EXPECT_EQ(results()->header()->subtitle(),
              QStringLiteral("0 background items checked. Items installed by your system's packages are normally fine."));
    EXPECT_TRUE(results()->sectionTitles().isEmpty());
    // isVisibleTo is used because the view is never shown in this test.
    EXPECT_TRUE(results()->emptyText()->isVisibleTo(results()));
}

// Linux has no Login Items page: the button is off and a line under the header
// says why, before anything is pressed.
TEST_F(StartupViewTest, LoginItemsSaysItHasNoPageHereBeforeItIsPressed)
{
    ASSERT_TRUE(waitFor(model.scan()));
    GlassButton* loginItems = results()->loginItemsButton();
    EXPECT_EQ(loginItems->title(), QStringLiteral("Login Items…"));
    EXPECT_FALSE(loginItems->isEnabled());
    bool said = false;
    for (const TextLabel* label : results()->findChildren<TextLabel*>())
        said = said || (label->text() == StartupResults::loginItemsUnavailable() && label->isVisibleTo(results()));
    EXPECT_TRUE(said);
    EXPECT_EQ(StartupResults::loginItemsUnavailable(),
              QStringLiteral("Linux has no Login Items page: the desktop's autostart entries are listed below."));
}

// Nothing here can show a file (no file manager on a bus, no opener): the
// screen says so in its message line instead of doing nothing.
TEST_F(StartupViewTest, ShowInFinderWithNothingToShowItSaysSo)
{
    // Only the offscreen platform ensures that no opener exists to show the file.
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "a desktop's own opener would show the file";
    fill();
    ASSERT_TRUE(waitFor(model.scan()));
    StartupRow* tray = row(QStringLiteral("tray"));
    ASSERT_TRUE(tray);
    // Emits the row's first IconButton's click directly, so the view need not be shown.
    emit tray->findChild<IconButton*>()->clicked();
    const MessageLine* line = results()->header()->messageLine();
    // The failure reaches the message line asynchronously, so the test polls until a message
    // appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !line->message().isEmpty(); }, kPatienceMs));
    EXPECT_EQ(line->message(), Desktop::revealFailedMessage(tray->item().plist));
}

// A system-wide autostart entry is hidden for the user, its file left in place,
// and the confirmation says so; every other item's file goes to the Trash.
TEST_F(StartupViewTest, TheConfirmationSaysWhatHappensToTheFile)
{
    fill();
    ASSERT_TRUE(waitFor(model.scan()));
    view->resize(1000, 720);
    // Shown so that each dialog becomes visible and can be told apart by isVisible.
    view->show();
    const std::pair<const char*, QString> expected[] = {
        {"com.genieo.helper", QStringLiteral("The system's file stays where it is; the entry stops starting for you. "
                                             "The app that installed it may stop working fully.")},
        {"com.vendor.daemon", QStringLiteral("The item is stopped and its file is moved to the Trash. "
                                             "The app that installed it may stop working fully.")},
        {"tray", QStringLiteral("The item is stopped and its file is moved to the Trash. "
                                "The app that installed it may stop working fully.")},
    };
    for (const auto& [label, message] : expected) {
        SCOPED_TRACE(label);
        StartupRow* shown = row(QString::fromUtf8(label));
        ASSERT_TRUE(shown);
        shown->removeButton()->click();
        ConfirmDialog* dialog = nullptr;
        // Dialogs cancelled in earlier passes may remain children, so the last visible one is
        // taken.
        for (ConfirmDialog* open : results()->findChildren<ConfirmDialog*>()) {
            if (open->isVisible())
                dialog = open;
        }
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->messageLabel()->text(), message);
        dialog->cancelButton()->click();
    }
}

TEST_F(StartupViewTest, RemovesAfterConfirmationAndShowsTheOutcome)
{
    fill();
    ASSERT_TRUE(waitFor(model.scan()));
    view->resize(1000, 720);
    view->show();

    row(QStringLiteral("tray"))->removeButton()->click();
    auto* dialog = results()->findChild<ConfirmDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove tray?"));
    dialog->cancelButton()->click();
    // Cancelling leaves the entry's file in place.
    EXPECT_TRUE(TestDir::exists(home.path(QStringLiteral(".config/autostart/tray.desktop"))));

    row(QStringLiteral("tray"))->removeButton()->click();
    dialog = nullptr;
    for (ConfirmDialog* open : results()->findChildren<ConfirmDialog*>()) {
        if (open->isVisible())
            dialog = open;
    }
    ASSERT_TRUE(dialog);
    dialog->actionButton()->click();
    // Removal finishes asynchronously. The test waits for the model's message and for the list to
    // drop from four items to three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.message().has_value() && model.items().size() == 3; }, kPatienceMs));
    EXPECT_EQ(results()->header()->subtitle(), QStringLiteral("tray removed."));
    EXPECT_EQ(results()->header()->title(), QStringLiteral("2 item(s) need attention"));
    ASSERT_TRUE(waitFor(model.scan()));
    // The outcome message survives a later rescan.
    EXPECT_EQ(results()->header()->subtitle(), QStringLiteral("tray removed."));
}

} // namespace
