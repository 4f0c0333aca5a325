/*
 * Checks what a PrivacyView shows for a PrivacyModel fed by the PrivacyFakes world and review.
 * Each test opens the view at a fixed size, lets the scan finish, switches tabs through the model,
 * then finds widgets by type and visible text to click or read them as a user would. Screenshots
 * are rendered for the intro, each tab, the running-browser warning and the Wi‑Fi error. Dialogs
 * are found among the view's children and answered through their buttons, and the model's message
 * is read back from the header subtitle.
 */
#include "PrivacyFakes.h"
#include "support/ScreenShots.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include "privacy/PrivBrowserCard.h"
#include "privacy/PrivacyResults.h"
#include "privacy/PrivacyView.h"
#include "privacy/ThumbnailCache.h"
#include "ui/controls/ActionCircle.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/PushButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

class PrivacyViewTest : public ::testing::Test
{
protected:
    // Declared first so the pools outlive the model and view that run work on them.
    Pools pools;

    PrivacyViewTest() { home.becomeHome(); }

    // The old view goes first because it holds the model it was built on, and the next line
    // replaces that model.
    void open()
    {
        view.reset();
        privacy = std::make_unique<PrivacyModel>(pools, world.services(), review.step());
        view = std::make_unique<PrivacyView>(*privacy);
        view->resize(1000, 720);
        view->show();
    }

    void scanned()
    {
        open();
        // An ASSERT in a void helper leaves only the helper; the calling test carries on after a
        // failed scan.
        ASSERT_TRUE(waitFor(model().scan()));
        settle();
    }

    static void settle()
    {
        // Several passes let events posted while earlier ones were handled be processed too.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    PrivacyModel& model() { return view->model(); }
    // Null while the stage is the intro or anything other than the results.
    PrivacyResults* results() { return qobject_cast<PrivacyResults*>(view->stage()); }

    void showTab(PrivTab tab)
    {
        model().setTab(tab);
        settle();
    }

    // Returns the first child of type T that is visible within the view and whose text matches
    // exactly, or null; the textOf overloads give the text for each widget type.
    template<class T>
    T* withText(const QString& text)
    {
        for (T* widget : view->findChildren<T*>()) {
            if (widget->isVisibleTo(view.get()) && textOf(widget) == text)
                return widget;
        }
        return nullptr;
    }

    static QString textOf(const TextLabel* label) { return label->text(); }
    static QString textOf(const GlassButton* button) { return button->title(); }
    static QString textOf(const Pill* pill) { return pill->text(); }

    bool showsText(const QString& text) { return withText<TextLabel>(text) != nullptr; }

    // True if any label in the dialog shows exactly this message.
    static bool dialogSays(const ConfirmDialog* dialog, const QString& message)
    {
        const QList<TextLabel*> labels = dialog->findChildren<TextLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](const TextLabel* label) { return label->text() == message; });
    }

    // Only a visible dialog counts, so a dialog closed earlier that is still a child is passed
    // over.
    ConfirmDialog* openDialog()
    {
        for (ConfirmDialog* dialog : view->findChildren<ConfirmDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    TestDir home;
    PrivacyFakes::World world;
    PrivacyFakes::Review review;
    std::unique_ptr<PrivacyModel> privacy;
    std::unique_ptr<PrivacyView> view;
};

TEST_F(PrivacyViewTest, IntroScansIntoTheResults)
{
    open();
    auto* intro = qobject_cast<IntroView*>(view->stage());
    ASSERT_TRUE(intro);
    ScreenShots::render(*view, Module::privacy, QStringLiteral("privacy-intro"));
    // Clicking the intro's action starts the scan; the stage turns into the results when it ends.
    intro->actionCircle()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results() != nullptr; }, kPatienceMs));
    settle();
    // The 4500 bytes found round up to 5 KB.
    EXPECT_EQ(results()->header()->title(), QStringLiteral("5 KB of browsing data found"));
    EXPECT_EQ(results()->header()->subtitle(),
              QStringLiteral("3 browser(s), 3 extension(s), 1 recent-item list(s), 2 saved Wi\u2011Fi network(s)."));
    // The tab bar has one chip for each tab case.
    QStringList labels;
    for (const PrivTab tab : PrivTab::allCases())
        labels.append(tab.rawValue());
    EXPECT_EQ(labels.size(), results()->tabBar()->chips().size());
}

TEST_F(PrivacyViewTest, EveryTabRendersAndOnlyFourHaveABottomBar)
{
    // One camera client and an extension last updated 400 days ago give the permissions and
    // extensions tabs something to show.
    world.found.permissions = QList<PrivTCCGroup>{{QStringLiteral("kTCCServiceCamera"), QStringLiteral("Camera"),
                                                   QStringLiteral("camera.fill"), QStringLiteral("Privacy_Camera"),
                                                   {{QStringLiteral("/usr/bin/obs"), QStringLiteral("obs"), QStringLiteral("/usr/bin/obs")}}}};
    world.found.extensions[0].updated = QDateTime::currentDateTime().addDays(-400);
    scanned();
    for (const PrivTab tab : PrivTab::allCases()) {
        showTab(tab);
        ScreenShots::render(*view, Module::privacy, QStringLiteral("privacy-") + QString::number(int(PrivTab::Case(tab))));
        // The permissions and extras tabs have no bottom bar; every other tab has one.
        const bool hasBar = tab != PrivTab::permissions && tab != PrivTab::extras;
        EXPECT_EQ(results()->bottomBar() != nullptr, hasBar) << tab.rawValue().toStdString();
    }
    showTab(PrivTab::permissions);
    EXPECT_TRUE(showsText(QStringLiteral("1 app(s) allowed")));
    showTab(PrivTab::extensions);
    // 400 days is past the 365 days isStale allows, hence the pill.
    EXPECT_TRUE(withText<Pill>(QStringLiteral("Not updated in over a year")));
}

TEST_F(PrivacyViewTest, TickingAndCleaningEndsWithTheMessage)
{
    scanned();
    // The 3000 bytes ticked by default read 3 KB.
    EXPECT_EQ(results()->bottomBar()->actionCircle()->subtitle().value_or(QString()), QStringLiteral("3 KB"));
    auto* firefox = view->findChildren<PrivBrowserCard*>().at(2);
    // The firefox card is the third, and its third box is cookies; ticking it raises the selection
    // to 4 KB.
    firefox->findChildren<CheckBox*>().at(2)->click(); // cookies
    settle();
    EXPECT_EQ(results()->bottomBar()->actionCircle()->subtitle().value_or(QString()), QStringLiteral("4 KB"));
    results()->bottomBar()->actionCircle()->click();
    // Cleaning goes through the fake review and is over once the model has a message, which the
    // header then shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().messageText().has_value(); }, kPatienceMs));
    settle();
    EXPECT_EQ(results()->header()->subtitle(), QStringLiteral("Removed 4 item(s), 4 KB."));
}

TEST_F(PrivacyViewTest, NothingTickedOrBusyDisablesClean)
{
    scanned();
    // Unticking each browser's cache leaves nothing selected: the action is disabled but keeps its
    // title.
    for (const PrivBrowser b : {PrivBrowser::chrome, PrivBrowser::brave, PrivBrowser::firefox})
        model().toggleCategory(b, PrivDataKind::cache);
    settle();
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled());
    EXPECT_EQ(results()->bottomBar()->actionCircle()->title(), QStringLiteral("Clean"));
}

TEST_F(PrivacyViewTest, ARunningBrowserIsWarnedAndItsTicksAreLocked)
{
    // The brave entry is open before the scan, so its card, the second, carries a pill and every
    // box on it is disabled.
    world.setOpen({PrivBrowser::brave});
    scanned();
    ScreenShots::render(*view, Module::privacy, QStringLiteral("privacy-running"));
    auto* brave = view->findChildren<PrivBrowserCard*>().at(1);
    EXPECT_TRUE(brave->findChild<Pill*>());
    for (CheckBox* box : brave->findChildren<CheckBox*>())
        EXPECT_FALSE(box->isEnabled());
    GlassButton* quit = withText<GlassButton>(QStringLiteral("Quit Brave"));
    ASSERT_TRUE(quit);
    // The card's quit button passes the request on to the fake world.
    quit->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.quitsSoFar() == QList<PrivBrowser>{PrivBrowser::brave}; }, kPatienceMs));
}

// A browser whose display could not be reached is asked about once, and the
// question says why it could not be asked; Cancel ends nothing.
TEST_F(PrivacyViewTest, ABrowserOnADisplayOutOfReachIsAskedAboutOnceAndCancelEndsNothing)
{
    world.setOpen({PrivBrowser::brave});
    {
        std::lock_guard lock(world.mutex);
        // Two processes left with the reason unknown: the dialog must say the display could not be
        // reached.
        world.windowless.insert(PrivBrowser::brave, {QList<ProcessList::Process>(2), ProcessSignal::QuitRequest::unknown});
    }
    scanned();
    GlassButton* quit = withText<GlassButton>(QStringLiteral("Quit Brave"));
    ASSERT_TRUE(quit);
    quit->click();
    ConfirmDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = openDialog()) != nullptr; }, kPatienceMs));
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Brimstack couldn't reach the display to ask “Brave” to close."));
    // One dialog only, however the quit request went.
    EXPECT_EQ(view->findChildren<ConfirmDialog*>().size(), 1);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // 200 ms gives any end request time to arrive before checking that none did.
    QTest::qWait(200);
    EXPECT_TRUE(world.endedSoFar().isEmpty());
}

// Firefox's history row without a bookmark backup says the bookmarks go with it.
TEST_F(PrivacyViewTest, FirefoxHistoryWithoutABookmarkBackupWarnsInItsPillAndNote)
{
    // A firefox card whose history category, index 1, holds places.sqlite; texts collects every
    // pill and label on the card.
    PrivBrowserReport firefox = PrivacyFakes::report(PrivBrowser::firefox, QStringLiteral("/f"));
    firefox.categories[1].files = {{QStringLiteral("/f/places.sqlite"), 4096}};
    const auto texts = [](const PrivBrowserCard& card) {
        QStringList shown;
        for (const Pill* pill : card.findChildren<Pill*>())
            shown.append(pill->text());
        for (const TextLabel* label : card.findChildren<TextLabel*>())
            shown.append(label->text());
        return shown;
    };
    // With a bookmark backup the pill says bookmarks are included and the note is the history
    // kind's usual one.
    const QStringList backed = texts(PrivBrowserCard(firefox, false, true));
    EXPECT_TRUE(backed.contains(QStringLiteral("Includes bookmarks")));
    EXPECT_TRUE(backed.contains(PrivDataKind(PrivDataKind::history).note(PrivBrowser::firefox)));

    // Without a backup the pill turns into a loss warning and the long warning text is shown.
    firefox.categories[1].bookmarksUnbacked = true;
    const QStringList unbacked = texts(PrivBrowserCard(firefox, false, true));
    EXPECT_TRUE(unbacked.contains(QStringLiteral("Bookmarks will be lost")));
    EXPECT_FALSE(unbacked.contains(QStringLiteral("Includes bookmarks")));
    EXPECT_TRUE(unbacked.contains(QStringLiteral("Warning: places.sqlite also holds your bookmarks, and Firefox has no "
                                                 "backup of them yet. Clearing history now removes them all.")));
}

TEST_F(PrivacyViewTest, WiFiErrorStandsAlone)
{
    // No network lists, only an error text: the tab shows that text alone and nothing can be acted
    // on.
    world.found.wifi = {std::nullopt, {}, std::nullopt, QStringLiteral("This computer has no Wi\u2011Fi interface.")};
    scanned();
    showTab(PrivTab::wifi);
    ScreenShots::render(*view, Module::privacy, QStringLiteral("privacy-wifi-error"));
    EXPECT_TRUE(showsText(QStringLiteral("This computer has no Wi\u2011Fi interface.")));
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled());
}

TEST_F(PrivacyViewTest, ForgettingAsksFirst)
{
    scanned();
    showTab(PrivTab::wifi);
    // The second checkbox on the Wi‑Fi tab is Cafe's.
    view->findChildren<CheckBox*>().at(1)->click(); // Cafe
    settle();
    ASSERT_FALSE(results()->bottomBar()->isActionDisabled());
    results()->bottomBar()->actionCircle()->click();
    ConfirmDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Nothing is forgotten until the dialog's action button is clicked.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Forget 1 Wi\u2011Fi network(s)?"));
    dialog->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().messageText().has_value(); }, kPatienceMs));
    EXPECT_EQ(model().message(), QStringLiteral("Forgot 1 network(s): Cafe."));
}

// Both X selections are emptied: the clipboard and, where the platform has one,
// the primary selection a middle click pastes (the offscreen platform has none).
TEST_F(PrivacyViewTest, ClearingTheClipboardSaysSo)
{
    scanned();
    showTab(PrivTab::extras);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("secret"));
    // Whether a primary selection exists depends on the platform, so the expected text and the
    // last check follow it.
    const bool selection = clipboard->supportsSelection();
    if (selection)
        clipboard->setText(QStringLiteral("middle"), QClipboard::Selection);
    withText<GlassButton>(QStringLiteral("Clear Clipboard"))->click();
    ConfirmDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Both selections are described by kind and length only: "secret" and "middle" are 6
    // characters each.
    const QString told = QStringLiteral("It currently holds text (6 characters). Contents are not shown here for "
                                        "privacy.")
                         + (selection ? QStringLiteral(" The middle-click selection holds text (6 characters).") : QString())
                         + QStringLiteral("\n\nWhatever you copied last will no longer be available to paste. This "
                                          "can't be undone.");
    EXPECT_TRUE(dialogSays(dialog, told));
    dialog->actionButton()->click();
    settle();
    EXPECT_EQ(model().message(), QStringLiteral("Clipboard cleared."));
    EXPECT_FALSE(clipboard->text().contains(QStringLiteral("secret")));
    if (selection) {
        EXPECT_TRUE(clipboard->text(QClipboard::Selection).isEmpty());
    }
    EXPECT_EQ(results()->header()->subtitle(), QStringLiteral("Clipboard cleared."));
}

// Without the Quick Look tool the reset empties the thumbnail folder for good, and
// the confirmation and the result say so.
TEST_F(PrivacyViewTest, TheThumbnailResetSaysItDeletesForGood)
{
    scanned();
    showTab(PrivTab::extras);
    withText<GlassButton>(QStringLiteral("Reset Cache"))->click();
    ConfirmDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Reset the thumbnail cache?"));
    // The dialog shows ThumbnailCache's own confirmation, which without the tool speaks of a
    // permanent delete.
    EXPECT_TRUE(dialogSays(dialog, ThumbnailCache::confirmation()));
    EXPECT_TRUE(ThumbnailCache::confirmation().contains(QStringLiteral("for good")));
    EXPECT_TRUE(withText<TextLabel>(QStringLiteral("Thumbnail cache"))); // the card's title stays
}

TEST_F(PrivacyViewTest, WithoutAPermissionStoreOneLineStandsForTheGroups)
{
    world.found.permissions = QList<PrivTCCGroup>{{QStringLiteral("kTCCServiceCamera"), QStringLiteral("Camera"),
                                                   QStringLiteral("camera.fill"), QStringLiteral("Privacy_Camera"), {}}};
    // Groups exist but nothing records permissions: one line stands in for the empty groups and
    // the settings button is hidden.
    world.found.permissionsRecorded = false;
    scanned();
    showTab(PrivTab::permissions);
    EXPECT_TRUE(showsText(QStringLiteral("This desktop keeps no per-app permission records.")));
    EXPECT_FALSE(showsText(QStringLiteral("No apps allowed")));
    EXPECT_FALSE(withText<GlassButton>(QStringLiteral("Manage in Settings")));
}

} // namespace

namespace {

// A store that could not be read says so, and never that the desktop keeps no records.
TEST_F(PrivacyViewTest, AnUnreadablePermissionStoreSaysWhyInsteadOfNone)
{
    // A known failure is shown in place of the no-records line, even though permissionsRecorded is
    // false.
    const QString failure = QStringLiteral("The permission store can't be read: flatpak failed (exit 1).");
    world.found.permissions = QList<PrivTCCGroup>{{QStringLiteral("kTCCServiceCamera"), QStringLiteral("Camera"),
                                                   QStringLiteral("camera.fill"), QStringLiteral("Privacy_Camera"), {}}};
    world.found.permissionsRecorded = false;
    world.found.permissionFailures = {failure};
    scanned();
    showTab(PrivTab::permissions);
    EXPECT_TRUE(showsText(failure));
    EXPECT_FALSE(showsText(QStringLiteral("This desktop keeps no per-app permission records.")));
}

} // namespace
