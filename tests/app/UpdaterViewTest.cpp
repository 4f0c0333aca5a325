/*
 * Drives the updater module's view against UpdaterFakes: from the intro, through the scanning
 * stage, to the results with their sections, search, link buttons, Homebrew rows, upgrade
 * confirmation and stopping, and header wording. The fixture builds a fake world of six apps with
 * feed statuses and three outdated Homebrew items. makeView then builds a fresh UpdaterModel and
 * UpdaterView whose callbacks record what would leave the view: module switches go into `state`,
 * confirmation prompts into `asked`, and opened links into `opened`. Tests that change the fakes
 * must call makeView again before checking, since the model takes its services when it is built.
 */
#include "updater/UpdaterView.h"

#include "updater/UpdaterFakes.h"
#include "app/AppState.h"
#include "support/ScreenShots.h"
#include "removal/RemovalCenter.h"
#include "support/QtPrinters.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "ui/paint/CountBadge.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/IntroView.h"
#include "ui/controls/ActionCircle.h"
#include "ui/lists/LogView.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/Pill.h"
#include "ui/stage/RelativeTimes.h"
#include "ui/stage/ScanningView.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "updater/BrewRow.h"
#include "updater/UpdateRow.h"
#include "updater/UpdaterLogPanel.h"
#include "updater/UpdaterResults.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

using Status = UpdaterApp::Status;

// Collects the text of every TextLabel, then every Pill, under the widget. isVisibleTo judges
// visibility relative to the widget, so hidden sections drop out even when the view itself was
// never shown.
QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    for (const TextLabel* label : widget->findChildren<TextLabel*>()) {
        if (label->isVisibleTo(widget))
            texts << label->text();
    }
    for (const Pill* pill : widget->findChildren<Pill*>()) {
        if (pill->isVisibleTo(widget))
            texts << pill->text();
    }
    return texts;
}

// The one-line note of that text, with its mark.
const SymbolLabel* noteLine(const QWidget* widget, const QString& text)
{
    // Returns the first visible SymbolLabel with that title, or null, so callers can both assert
    // it is present and read its symbol.
    for (const SymbolLabel* line : widget->findChildren<SymbolLabel*>()) {
        if (line->titleLabel()->text() == text && line->isVisibleTo(widget))
            return line;
    }
    return nullptr;
}

// The count on a section's header.
qsizetype countBeside(const QWidget* widget, const QString& title)
{
    // A badge belongs to a section when a direct child label of the badge's parent carries the
    // title. The result -1 means no such header, which no expected count equals.
    for (const CountBadge* badge : widget->findChildren<CountBadge*>()) {
        for (const TextLabel* label : badge->parentWidget()->findChildren<TextLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->text() == title)
                return badge->count();
        }
    }
    return -1;
}

// Hidden buttons count as absent, so a null result also serves to assert that a button is not
// offered.
GlassButton* buttonTitled(const QWidget* widget, const QString& title)
{
    for (GlassButton* button : widget->findChildren<GlassButton*>()) {
        if (button->title() == title && button->isVisibleTo(widget))
            return button;
    }
    return nullptr;
}

// A release published three days ago, with web links for both its notes and its download.
AppcastItem release(const char* version)
{
    AppcastItem item;
    item.shortVersion = QString::fromLatin1(version);
    item.pubDateText = QDateTime::currentDateTimeUtc().addDays(-3).toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"));
    item.releaseNotesLink = QUrl(QStringLiteral("https://example.com/notes"));
    item.downloadURL = QUrl(QStringLiteral("https://example.com/app.zip"));
    return item;
}

// Every outdated item goes from 1.2.0 to 1.3.1, which is the wording the confirmation message is
// checked against.
BrewItem outdated(const char* name, BrewItem::Kind kind, bool pinned = false)
{
    return {QString::fromUtf8(name), kind, QStringLiteral("1.2.0"), QStringLiteral("1.3.1"), pinned, std::nullopt};
}

class UpdaterViewTest : public ::testing::Test
{
protected:
    // Visual Notes and Transmit have updates, giving two update rows. Old Tool's feed fails and
    // lands under "Can't check", and Clipper is up to date with a note. Pages comes from the App
    // Store, and Firefox has no feed and was last used 400 days ago, past the 180-day line of the
    // unused-apps card. Of the three outdated Homebrew items, node is pinned, and the firefox cask
    // is mapped to Firefox.app.
    UpdaterViewTest()
    {
        Symbols::loadFonts();
        UpdaterApp visual = UpdaterFakes::feedApp(QStringLiteral("Visual Notes"));
        visual.shortVersion = QStringLiteral("2.4");
        visual.build = QStringLiteral("2410");
        UpdaterApp transmit = UpdaterFakes::feedApp(QStringLiteral("Transmit"));
        transmit.shortVersion = QStringLiteral("5.9");
        UpdaterApp broken = UpdaterFakes::feedApp(QStringLiteral("Old Tool"));
        broken.shortVersion = QStringLiteral("1.0");
        UpdaterApp current = UpdaterFakes::feedApp(QStringLiteral("Clipper"));
        current.shortVersion = QStringLiteral("3.1");
        UpdaterApp store = UpdaterFakes::app(QStringLiteral("Pages"), UpdaterApp::Source::appStore());
        store.shortVersion = QStringLiteral("14.0");
        UpdaterApp plain = UpdaterFakes::app(QStringLiteral("Firefox"));
        plain.shortVersion = QStringLiteral("119.0");
        plain.lastUsed = QDateTime::currentDateTime().addDays(-400);
        fakes.state->apps = {visual, transmit, broken, current, store, plain};
        fakes.state->feedStatuses.insert(visual.url, Status::update(release("2.5")));
        fakes.state->feedStatuses.insert(transmit.url, Status::update(release("5.10")));
        fakes.state->feedStatuses.insert(broken.url, Status::error(QStringLiteral("Update feed returned HTTP 404")));
        fakes.state->feedStatuses.insert(current.url, Status::upToDate(QStringLiteral("Newer versions need a newer system")));
        fakes.state->outdated.items = {outdated("firefox", BrewItem::Kind::cask), outdated("wget", BrewItem::Kind::formula),
                                       outdated("node", BrewItem::Kind::formula, true)};
        fakes.state->caskApps = {{QStringLiteral("firefox"), {{QStringLiteral("Firefox.app")}, {}}}};
        makeView(fakes.services());
    }

    // The view is destroyed before the model is replaced, because the view is built on a reference
    // to *model. Replacing the model first would leave the old view pointing at a destroyed model.
    // The confirm callback records "title|message" and runs the upgrade only while `agree` is
    // true. The default clock is real time.
    void makeView(UpdaterModel::Services services,
                  UpdaterModel::Clock clock = [] { return QDateTime::currentDateTime(); })
    {
        view.reset();
        model = std::make_unique<UpdaterModel>(pools, std::move(services), std::move(clock));
        view = std::make_unique<UpdaterView>(
            *model, [this](Module module) { state.setModule(module); },
            [this](QWidget*, const QString& title, const QString& message, std::function<void()> upgrade) {
                asked << title + u'|' + message;
                if (agree)
                    upgrade();
            },
            [this](const QUrl& url) { opened << url; });
    }

    // Null until the stage has become the results view.
    UpdaterResults* results() const { return qobject_cast<UpdaterResults*>(view->stage()); }

    // Waits for the model's check to finish, then requires the results stage to be showing.
    void checkNow()
    {
        ASSERT_TRUE(waitFor(view->model().check()));
        ASSERT_TRUE(results());
    }

    // Declared first, so the directory exists before the model and view are built and outlives
    // them.
    TestDir home;
    Pools pools;
    AppState state;
    UpdaterFakes fakes;
    // `view` is declared after `model`, so it is destroyed first, matching the order makeView
    // keeps.
    std::unique_ptr<UpdaterModel> model;
    std::unique_ptr<UpdaterView> view;
    QStringList asked;
    QList<QUrl> opened;
    // When false, the prompt is recorded but the upgrade is declined.
    bool agree = true;
};

TEST_F(UpdaterViewTest, FromIntroThroughTheCheckToResults)
{
    auto* intro = qobject_cast<IntroView*>(view->stage());
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->actionCircle()->title(), QStringLiteral("Check"));
    ScreenShots::render(*view, Module::updater, QStringLiteral("updater-intro"));

    QStringList details;
    // Samples the scanning detail on every progress step while the scanning stage is in view, so
    // the last step's text can be checked after the results replace it.
    QObject::connect(&view->model(), &UpdaterModel::progressChanged, [&] {
        if (auto* scanning = qobject_cast<ScanningView*>(view->stage()))
            details << scanning->detail();
    });
    // Emitting the signal stands in for clicking the Check circle. The stage switches to scanning
    // at once, before any fake answers.
    emit intro->actionClicked();
    auto* scanning = qobject_cast<ScanningView*>(view->stage());
    ASSERT_TRUE(scanning);
    EXPECT_EQ(scanning->title(), QStringLiteral("Checking for updates…"));
    EXPECT_EQ(scanning->detail(), QStringLiteral("Looking for apps…"));
    ScreenShots::render(*view, Module::updater, QStringLiteral("updater-scanning"), {1000, 720}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results() != nullptr; }, kPatienceMs));
    ASSERT_FALSE(details.isEmpty());
    EXPECT_EQ(details.last(), QStringLiteral("Checked 5 of 5 · Clipper"));
    // Five updates: the two feed updates plus the three outdated Homebrew items, pinned node
    // included. Without Homebrew the same header reads 2.
    EXPECT_EQ(results()->header()->subtitle().left(25), QStringLiteral("5 updates available. Last"));
}

TEST_F(UpdaterViewTest, ResultsShowEverySection)
{
    checkNow();
    QWidget* sections = results()->sections();
    const QStringList texts = textsIn(sections);
    for (const char* title : {"Updates available", "App Store apps", "Homebrew", "Can't check", "Up to date",
                              "Update feed returned HTTP 404", "1 app not opened in 180+ days", "Firefox"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
    EXPECT_EQ(sections->findChildren<UpdateRow*>().size(), 2);
    EXPECT_EQ(sections->findChildren<BrewRow*>().size(), 3);
    // Up-to-date apps start collapsed, and the Homebrew log panel stays hidden until a Homebrew
    // command runs.
    EXPECT_FALSE(results()->upToDateExpanded());
    EXPECT_FALSE(results()->logPanel()->isVisibleTo(results()));
    ScreenShots::render(*view, Module::updater, QStringLiteral("updater-results"), {1000, 1100});
}

TEST_F(UpdaterViewTest, SearchHidesTheUnusedCardAndOpensUpToDate)
{
    checkNow();
    // "clip" matches only Clipper, which is up to date. So the up-to-date section opens by itself,
    // the updates card reports no match, and the unused-apps card for Firefox drops out.
    results()->searchField()->setText(QStringLiteral("clip"));
    EXPECT_EQ(view->model().search(), QStringLiteral("clip"));
    EXPECT_TRUE(results()->upToDateExpanded());
    const QStringList texts = textsIn(results()->sections());
    EXPECT_FALSE(texts.contains(QStringLiteral("1 app not opened in 180+ days")));
    EXPECT_TRUE(texts.contains(QStringLiteral("No matching apps with updates.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Newer versions need a newer system")));
    ASSERT_TRUE(buttonTitled(results()->sections(), QStringLiteral("Hide")));
    ASSERT_TRUE(results()->searchField()->clearButton()->isVisibleTo(results()));
    // Clearing the search through its clear button empties the model's search and collapses the
    // section again, so it offers "Show".
    results()->searchField()->clearButton()->click();
    EXPECT_TRUE(view->model().search().isEmpty());
    EXPECT_TRUE(buttonTitled(results()->sections(), QStringLiteral("Show")));
}

TEST_F(UpdaterViewTest, LinksOpenOnlyWebAddresses)
{
    UpdaterApp app = UpdaterFakes::feedApp(QStringLiteral("X"));
    AppcastItem item;
    // Neither a javascript: nor a file: link may be opened. The buttons still exist, but clicking
    // them must open nothing.
    item.releaseNotesLink = QUrl(QStringLiteral("javascript:alert(1)"));
    item.downloadURL = QUrl(QStringLiteral("file:///etc/passwd"));
    UpdateRow hostile(app, item, [&](const QUrl& url) { opened << url; });
    ASSERT_TRUE(hostile.releaseNotesButton());
    ASSERT_TRUE(hostile.downloadButton());
    hostile.releaseNotesButton()->click();
    hostile.downloadButton()->click();
    EXPECT_TRUE(opened.isEmpty());

    AppcastItem linkOnly;
    // With only an item link, both buttons fall back to it. The upper-case "HTTPS" scheme still
    // counts as a web address.
    linkOnly.link = QUrl(QStringLiteral("HTTPS://example.com/app"));
    UpdateRow onlyLink(app, linkOnly, [&](const QUrl& url) { opened << url; });
    onlyLink.releaseNotesButton()->click();
    onlyLink.downloadButton()->click();
    EXPECT_EQ(opened, (QList<QUrl>{linkOnly.link.value(), linkOnly.link.value()}));

    UpdateRow noLinks(app, AppcastItem{}, [&](const QUrl& url) { opened << url; });
    EXPECT_EQ(noLinks.releaseNotesButton(), nullptr);
    EXPECT_EQ(noLinks.downloadButton(), nullptr);
    // With no links there are no buttons, and the missing version shows as "?".
    EXPECT_TRUE(textsIn(&noLinks).contains(QStringLiteral("?")));
}

TEST_F(UpdaterViewTest, BrewRowsByState)
{
    BrewItem matched = outdated("firefox", BrewItem::Kind::cask);
    matched.appURL = QStringLiteral("/Applications/Firefox.app");
    BrewRow linked(matched, false, false);
    // The display name comes from the app bundle the cask is linked to, not from the cask name.
    EXPECT_EQ(BrewRow::displayName(matched), QStringLiteral("Firefox"));
    EXPECT_TRUE(textsIn(&linked).contains(QStringLiteral("firefox  1.2.0")));

    // In these rows the first flag with the second shows a spinner instead of a button, and the
    // second flag alone keeps the button but disables it. A pinned item never gets an upgrade
    // button.
    BrewRow pinned(outdated("node", BrewItem::Kind::formula, true), false, false);
    EXPECT_EQ(pinned.upgradeButton(), nullptr);
    BrewRow busy(outdated("node", BrewItem::Kind::formula, true), true, true);
    EXPECT_EQ(busy.upgradeButton(), nullptr);
    EXPECT_NE(busy.spinner(), nullptr);
    BrewRow dimmed(outdated("wget", BrewItem::Kind::formula), false, true);
    ASSERT_TRUE(dimmed.upgradeButton());
    EXPECT_FALSE(dimmed.upgradeButton()->isEnabled());
    // A name brew would take for an option can never be upgraded: no button.
    BrewRow refused(outdated("-rf", BrewItem::Kind::formula), false, false);
    EXPECT_EQ(refused.upgradeButton(), nullptr);
}

TEST_F(UpdaterViewTest, UpgradeAllAsksFirstAndLeavesPinnedOut)
{
    std::atomic<bool> stopped = false;
    UpdaterModel::Services services = fakes.services();
    // The fake Homebrew command prints one line, then loops until asked to stop and reports exit
    // status 15. It runs off the test thread, because the test keeps clicking while it loops, so
    // `stopped` is atomic.
    services.stream = [&stopped](const QStringList& args, const std::shared_ptr<ToolStop>& stop,
                                 const std::function<void(const QString&)>& onOutput) {
        onOutput(QStringLiteral("==> Upgrading %1\n").arg(args.last()));
        while (!stop->requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopped = true;
        return 15;
    };
    makeView(services);
    checkNow();
    agree = false;
    GlassButton* all = buttonTitled(results()->sections(), QStringLiteral("Upgrade all"));
    ASSERT_TRUE(all);
    all->click();
    // Exactly one prompt is shown. It lists firefox and wget as two items, and pinned node is left
    // out.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringLiteral("Upgrade 2 items with Homebrew?|firefox (cask): 1.2.0 → 1.3.1\n"
                                            "wget (formula): 1.2.0 → 1.3.1"));
    EXPECT_FALSE(view->model().brewRunning()); // cancelled: nothing runs

    agree = true;
    buttonTitled(results()->sections(), QStringLiteral("Upgrade all"))->click();
    // The model counts as running as soon as the upgrade is agreed to, before the fake process has
    // started. The wait below is for that process.
    ASSERT_TRUE(view->model().brewRunning());
    UpdaterLogPanel* panel = results()->logPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().hasBrewProcess(); }, kPatienceMs));
    EXPECT_TRUE(panel->isVisibleTo(results()));
    EXPECT_EQ(panel->title()->text(), QStringLiteral("Homebrew is working…"));
    EXPECT_FALSE(buttonTitled(results()->sections(), QStringLiteral("Upgrade all"))->isEnabled());
    // Two spinners: firefox and wget. Node, being pinned, has none.
    EXPECT_EQ(results()->sections()->findChildren<Spinner*>().size(), 2); // the two being upgraded
    ScreenShots::render(*view, Module::updater, QStringLiteral("updater-upgrading"), {1000, 1100});

    // Stop ends the running command; the formula command then runs, and is stopped too.
    panel->stopButton()->click();
    // The wget command appearing in the log shows the cask command has ended after the first Stop,
    // and the queue moved on to the formula.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().brewLog().contains(QStringLiteral("$ brew upgrade wget")); },
                                10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().hasBrewProcess(); }, kPatienceMs));
    panel->stopButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().brewRunning(); }, kPatienceMs));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(panel->title()->text(), QStringLiteral("Homebrew log"));
    // Both the stop request and the fake's exit status 15 are written to the log.
    EXPECT_TRUE(panel->log()->text().contains(QStringLiteral("Stopping…\n✗ brew exited with status 15")));
    // Clear has just taken Stop's place: a click meant for Stop keeps the log.
    EXPECT_TRUE(panel->isClearHeldBack());
    panel->clearButton()->click();
    EXPECT_TRUE(panel->isVisibleTo(results()));
    EXPECT_FALSE(view->model().brewLog().isEmpty());
    // The hold-back lasts clearDelayMs. The extra 2000 ms is slack for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isClearHeldBack(); }, UpdaterLogPanel::clearDelayMs + 2000));
    // Once the hold-back has passed, Clear empties the log and hides the panel.
    panel->clearButton()->click();
    EXPECT_FALSE(panel->isVisibleTo(results()));
}

TEST_F(UpdaterViewTest, OneRowAsksForItsPackageAlone)
{
    checkNow();
    agree = false;
    // Clicks the upgrade button of the row whose text shows wget, leaving the other rows alone.
    for (BrewRow* row : results()->sections()->findChildren<BrewRow*>()) {
        if (row->upgradeButton() && BrewRow::displayName(view->model().brewItems()[1]) == QStringLiteral("wget")) {
            // Find the wget row by its text.
            if (textsIn(row).contains(QStringLiteral("wget"))) {
                row->upgradeButton()->click();
                break;
            }
        }
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Upgrade wget with Homebrew?|wget (formula)")));
    // With the prompt declined, the view still holds just the one package it asked about.
    EXPECT_EQ(view->pendingUpgrade().size(), 1);
}

TEST_F(UpdaterViewTest, UnusedAppsLeadToTheUninstaller)
{
    checkNow();
    GlassButton* review = buttonTitled(results()->sections(), QStringLiteral("Review in Uninstaller"));
    ASSERT_TRUE(review);
    // Goes through the module callback, which the fixture routes into `state`.
    review->click();
    EXPECT_EQ(state.module(), Module::uninstaller);
}

TEST_F(UpdaterViewTest, QuietResultsWithAHomebrewError)
{
    fakes.state->feedStatuses.clear();
    // No feed reports anything, and the Homebrew query returns no items but an error message.
    fakes.state->outdated = {{}, QStringLiteral("brew outdated --cask gave unreadable output")};
    makeView(fakes.services());
    checkNow();
    // Up-to-date apps start collapsed. Expanding them brings "No update feed" and "Up to date"
    // into view.
    buttonTitled(results()->sections(), QStringLiteral("Show"))->click();
    ASSERT_TRUE(buttonTitled(results()->sections(), QStringLiteral("Hide")));
    const QStringList texts = textsIn(results()->sections());
    for (const char* text : {"No updates found in your apps' update feeds.",
                             "brew outdated --cask gave unreadable output", "No update feed", "Up to date"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // A query that gave no answer is no word that Homebrew is up to date.
    EXPECT_FALSE(texts.contains(QStringLiteral("All Homebrew casks and formulae are up to date.")));
    // An error with no items offers nothing to upgrade.
    EXPECT_FALSE(buttonTitled(results()->sections(), QStringLiteral("Upgrade all")));
    EXPECT_EQ(results()->header()->subtitle().left(47), QStringLiteral("No updates found; Homebrew couldn't be checked."));
    ScreenShots::render(*view, Module::updater, QStringLiteral("updater-quiet"), {1000, 1000});
}

// Nothing found is a success only for what was checked, in the header, the updates
// card and the up-to-date count alike: offline every feed fails, an app may have no
// update feed, and there may be no app at all.
TEST_F(UpdaterViewTest, NothingFoundIsASuccessOnlyForWhatWasChecked)
{
    // Each row below swaps in its own apps and Homebrew presence, and keeps the fixture's Homebrew
    // path so it can be restored.
    const QList<UpdaterApp> withFeeds = fakes.state->apps;
    const QList<UpdaterApp> feedless = {UpdaterFakes::app(QStringLiteral("Krita"))};
    const std::optional<QString> brew = fakes.state->brewPath;
    const QString seal = QStringLiteral("checkmark.seal.fill");
    const QString info = QStringLiteral("info.circle");
    const QString triangle = QStringLiteral("exclamationmark.triangle.fill");
    const QString feedsFailed = QStringLiteral("Your apps' update feeds couldn't be checked.");
    const struct
    {
        const char* name;
        QList<UpdaterApp> apps;
        bool feedsFail;
        bool homebrew;
        QString search;
        QString subtitle;
        QString card;
        QString mark;
        // Expected "Up to date" count. It is 4 only when the feeds answered; failed or missing
        // feeds put nothing there.
        qsizetype upToDate;
    } rows[] = {
        {"feeds answered, nothing newer", withFeeds, false, true, {},
         QStringLiteral("Everything checkable is up to date."),
         QStringLiteral("No updates found in your apps' update feeds."), seal, 4},
        {"every feed failed beside Homebrew", withFeeds, true, true, {},
         QStringLiteral("Homebrew is up to date; your apps' update feeds couldn't be checked."), feedsFailed, triangle,
         0},
        {"every feed failed and no Homebrew", withFeeds, true, false, {},
         QStringLiteral("Nothing checked: your apps' update feeds couldn't be checked, and Homebrew isn't installed."),
         feedsFailed, triangle, 0},
        {"every feed failed, searching", withFeeds, true, true, QStringLiteral("clip"),
         QStringLiteral("Homebrew is up to date; your apps' update feeds couldn't be checked."), feedsFailed, triangle,
         0},
        {"an app without a feed and no Homebrew", feedless, false, false, {},
         QStringLiteral("Nothing to check: none of your apps has an update feed, and Homebrew isn't installed."),
         QStringLiteral("None of your apps has an update feed."), info, 0},
        {"no app", {}, false, true, {},
         QStringLiteral("Homebrew is up to date. Nothing else to check: no AppImages in your app folders."),
         QStringLiteral("No AppImages in your app folders."), info, 0},
    };
    // Every row rebuilds the model and view, because the model reads the changed fakes only when
    // it is built.
    for (const auto& row : rows) {
        fakes.state->apps = row.apps;
        fakes.state->feedStatuses.clear();
        for (const UpdaterApp& app : row.apps) {
            // A failing row gives every app an offline error, so no feed answers at all.
            if (row.feedsFail)
                fakes.state->feedStatuses.insert(app.url, Status::error(QStringLiteral("You're offline")));
        }
        fakes.state->outdated = {};
        // A null Homebrew path stands for Homebrew not being installed.
        fakes.state->brewPath = row.homebrew ? brew : std::nullopt;
        makeView(fakes.services());
        checkNow();
        // The search is applied after the check, so the row with a search shows that searching
        // leaves the feed-failure wording unchanged.
        results()->searchField()->setText(row.search);
        EXPECT_TRUE(results()->header()->subtitle().startsWith(row.subtitle))
            << row.name << ": " << results()->header()->subtitle().toStdString();
        const SymbolLabel* card = noteLine(results()->sections(), row.card);
        ASSERT_TRUE(card) << row.name;
        EXPECT_EQ(card->symbolImage()->symbol(), row.mark) << row.name;
        EXPECT_EQ(countBeside(results()->sections(), QStringLiteral("Up to date")), row.upToDate) << row.name;
    }
}

TEST_F(UpdaterViewTest, WithoutHomebrewTheBlockIsHidden)
{
    // With no Homebrew path, the header counts only the two feed updates.
    fakes.state->brewPath.reset();
    makeView(fakes.services());
    checkNow();
    EXPECT_FALSE(textsIn(results()->sections()).contains(QStringLiteral("Homebrew")));
    EXPECT_EQ(results()->header()->subtitle().left(20), QStringLiteral("2 updates available."));
}

// With no app and no Homebrew there was nothing to check, and the header says so
// rather than calling everything up to date; its "Last checked" moves with the
// clock while the results are in view, and no timer runs once they are hidden.
TEST_F(UpdaterViewTest, NothingToCheckSaysSoAndLastCheckedMovesWithTheClock)
{
    fakes.state->apps.clear();
    fakes.state->feedStatuses.clear();
    fakes.state->brewPath.reset();
    fakes.state->now = QDateTime::currentDateTime();
    // The fake clock reads fakes.state->now, so the test moves time by hand.
    makeView(fakes.services(), fakes.clock());
    view->resize(1000, 720);
    // The view is shown because the relative-time timer runs only while the results are visible.
    view->show();
    checkNow();
    const QString nothing =
        QStringLiteral("Nothing to check: no AppImages in your app folders, and Homebrew isn't installed.");
    EXPECT_TRUE(results()->header()->subtitle().startsWith(nothing)) << results()->header()->subtitle().toStdString();

    RelativeTimes* times = results()->relativeTimes();
    ASSERT_TRUE(times->isRunning());
    // Moving 3 minutes 10 seconds ahead and ticking once gives "3 minutes ago". The call to tick()
    // stands in for waiting on the timer.
    fakes.state->now = fakes.state->now.addSecs(3 * 60 + 10);
    times->tick();
    EXPECT_EQ(results()->header()->subtitle(), nothing + QStringLiteral(" Last checked 3 minutes ago."));

    view->hide();
    EXPECT_FALSE(times->isRunning());
    // Two hours pass while the view is hidden. Showing it again restarts the timer and refreshes
    // the text at once, with no tick needed.
    fakes.state->now = fakes.state->now.addSecs(2 * 3600);
    view->show();
    EXPECT_TRUE(times->isRunning());
    EXPECT_EQ(results()->header()->subtitle(), nothing + QStringLiteral(" Last checked 2 hours ago."));
}

} // namespace
