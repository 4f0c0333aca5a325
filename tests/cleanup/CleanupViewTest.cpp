/*
 * Tests of CleanupView and its widgets against a CleanupModel fed by FakeRemoval. The view swaps
 * its stage widget as the model's phase moves from intro through scanning to results or done.
 * Result cards mirror category selection through their check boxes, and the bottom bar and banner
 * follow the selection and the full disk access preference. Several tests also render screenshots
 * through ScreenShots. JunkCategoryCardTest builds cards straight from hand-made categories to
 * check which line a card shows.
 */
#include "cleanup/CleanupFixture.h"
#include "support/ScreenShots.h"

#include "util/Pools.h"
#include "util/Preferences.h"
#include "cleanup/CleanupResults.h"
#include "cleanup/CleanupView.h"
#include "cleanup/JunkCategoryCard.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/stage/DoneView.h"
#include "ui/stage/FDABanner.h"
#include "ui/controls/IconButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// findChildren searches all descendants, so this collects every label text a widget shows, however
// it is nested.
QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    for (const TextLabel* label : widget->findChildren<TextLabel*>())
        texts.append(label->text());
    return texts;
}

class CleanupViewTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        Symbols::loadFonts();
    }

    void fillHome()
    {
        // Fills five categories: two app caches, two logs entries (the DiagnosticReports folder
        // and install.log), derived data, a pip cache and a disk image. Mail stays empty.
        home.createFile(QStringLiteral("Library/Caches/com.example.browser/cache.db"), 420'000);
        home.createFile(QStringLiteral("Library/Caches/com.example.music/index"), 96'000);
        home.createFile(QStringLiteral("Library/Logs/DiagnosticReports/crash.ips"), 52'000);
        home.createFile(QStringLiteral("Library/Logs/install.log"), 12'000);
        home.createFile(QStringLiteral("Library/Developer/Xcode/DerivedData/App-abc/Build/x.o"), 1'200'000);
        home.createFile(QStringLiteral(".cache/pip/wheel.whl"), 300'000);
        home.createFile(QStringLiteral("Downloads/Setup.dmg"), 800'000);
    }

    void scanNow() { ASSERT_TRUE(waitFor(model.scan())); }

    // Null whenever the stage is another view, such as intro, scanning or done.
    CleanupResults* results() const { return qobject_cast<CleanupResults*>(view->stage()); }

    JunkCategoryCard* card(const QString& id) const
    {
        for (JunkCategoryCard* card : results()->cards()) {
            if (card->category().id() == id)
                return card;
        }
        ADD_FAILURE() << "no card " << id.toStdString();
        return nullptr;
    }

    Preferences state{testSettings().defaults};
    FakeRemoval removal;
    Pools pools;
    CleanupModel model{pools, testSettings().exclusions, removal.step()};
    // Held in a unique_ptr so a test can rebuild the view on the same model and state.
    std::unique_ptr<CleanupView> view = std::make_unique<CleanupView>(model, state);
};

TEST_F(CleanupViewTest, FollowsThePhaseFromIntroToResults)
{
    ASSERT_TRUE(qobject_cast<IntroView*>(view->stage()));
    ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-intro"));

    fillHome();
    QStringList scanningDetails;
    QObject::connect(&model, &CleanupModel::phaseChanged, [&] {
        auto* scanning = qobject_cast<ScanningView*>(view->stage());
        if (!scanning)
            return;
        EXPECT_EQ(scanning->title(), QStringLiteral("Looking for junk…"));
        scanningDetails.append(scanning->detail());
        // Only the first scanning phase is captured as a screenshot; later phases only record
        // their detail.
        if (scanningDetails.size() == 1)
            ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-scanning"), {1000, 720},
                                false);
    });
    ASSERT_TRUE(waitFor(model.scan()));
    // Only the first three details are compared, in table order.
    EXPECT_EQ(scanningDetails.mid(0, 3),
              QStringList({QStringLiteral("App Cache Files"), QStringLiteral("Log Files"),
                           QStringLiteral("Xcode Junk")}));
    ASSERT_TRUE(results());
    // The header states the model's full total, not the selected part.
    EXPECT_EQ(results()->header()->title(), formatBytes(model.total()) + QStringLiteral(" of junk found"));
    EXPECT_EQ(results()->cards().size(), 8);
}

TEST_F(CleanupViewTest, ResultCardsShowTicksTagsAndRows)
{
    fillHome();
    scanNow();
    model.setExpanded(QStringLiteral("caches"), true);
    model.setExpanded(QStringLiteral("dev"), true);

    JunkCategoryCard* caches = card(QStringLiteral("caches"));
    EXPECT_TRUE(caches->headerCheckBox()->isOn());
    EXPECT_EQ(caches->rowCheckBoxes().size(), 2);
    // Unticking one of the two cache rows leaves the header check box mixed.
    caches->rowCheckBoxes()[1]->click();
    EXPECT_TRUE(caches->headerCheckBox()->isMixed());
    // Clicking a mixed header ticks the whole category, as toggleCategory does.
    caches->headerCheckBox()->click();
    EXPECT_TRUE(caches->headerCheckBox()->isOn());
    EXPECT_FALSE(caches->headerCheckBox()->isMixed());

    EXPECT_TRUE(textsIn(card(QStringLiteral("dev")))
                    .contains(QStringLiteral("npm, Gradle, CocoaPods and other package caches")));
    JunkCategoryCard* mail = card(QStringLiteral("mail"));
    // Mail found nothing, so its card offers neither a tick nor an expander.
    EXPECT_FALSE(mail->headerCheckBox()->isEnabled());
    EXPECT_FALSE(mail->expandButton()->isEnabled());
    EXPECT_TRUE(textsIn(mail).contains(QStringLiteral("Nothing to clean here")));

    // No category reported an error, so the banner stays hidden.
    EXPECT_FALSE(results()->banner()->isVisibleTo(results()));
    EXPECT_EQ(results()->bottomBar()->isActionDisabled(), false);
    ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-results"), {1000, 900});
}

// Expanding a card puts its rows (check box, then magnifier) right after its
// header in Tab order, before the next card, however late they were made.
TEST_F(CleanupViewTest, TabMeetsAnExpandedCardsRowsRightAfterItsHeader)
{
    fillHome();
    scanNow();
    view->resize(1000, 900);
    view->show();
    // The window must be active for key clicks to move focus.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    model.setExpanded(QStringLiteral("caches"), true);

    JunkCategoryCard* caches = card(QStringLiteral("caches"));
    const QList<CheckBox*> checks = caches->rowCheckBoxes();
    ASSERT_EQ(checks.size(), 2);
    // Hidden widgets take no part in Tab focus, so the rows must be visible before tabbing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks[1]->isVisible(); }));
    caches->expandButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> met;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        met.append(QApplication::focusWidget());
    }
    // The magnifier is the IconButton in the same row widget as the check box.
    const auto revealOf = [](CheckBox* check) { return check->parentWidget()->findChild<IconButton*>(); };
    EXPECT_EQ(met.mid(0, 4), QList<QWidget*>({checks[0], revealOf(checks[0]), checks[1], revealOf(checks[1])}));
    // The fifth Tab leaves the expanded card for the next card's header.
    EXPECT_EQ(met[4], card(QStringLiteral("logs"))->headerCheckBox());

    // The bottom bar as it reads: the toggle, then Review.
    results()->junkToTrashBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(results()->junkToTrashBox(), Qt::Key_Tab);
    // A single Tab goes from the trash toggle straight to the action circle.
    EXPECT_EQ(QApplication::focusWidget(), results()->bottomBar()->actionCircle());
}

TEST_F(CleanupViewTest, AFullCardShowsThreeHundredRowsAndTheRest)
{
    for (int i = 0; i < 1250; ++i)
        home.createFile(QStringLiteral("Library/Logs/log%1.txt").arg(i), 10);
    scanNow();
    model.setExpanded(QStringLiteral("logs"), true);
    EXPECT_EQ(card(QStringLiteral("logs"))->rowCheckBoxes().size(), 300);
    // 1250 logs minus the 300 rows shown leaves 950 in the closing line.
    EXPECT_EQ(card(QStringLiteral("logs"))->moreItemsText(), QStringLiteral("+ 950 more items"));
    EXPECT_TRUE(textsIn(card(QStringLiteral("logs"))).contains(QStringLiteral("+ 950 more items")));

    view->resize(1000, 720);
    view->show();
    auto* scroll = results()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The scroll range exists only once the shown view has been laid out, so the test waits for it
    // before scrolling to the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }, kPatienceMs));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-long-card-end"));
}

// Logs left to the programs writing them (or that could not be judged) are named on
// the card's line, plainly, instead of its detail; an error still comes first.
TEST(JunkCategoryCardTest, SaysThatLogsInUseWereLeftAlone)
{
    const QString inUse = QStringLiteral("Logs in use by a running program are left alone.");
    const QString error = QStringLiteral("Needs read access to scan this location");
    struct Case
    {
        int leftInUse;
        bool hasItems;
        bool hasError;
        QString line;
    };
    // Cases by order: a plain card shows the spec's detail; logs left in use replace the detail;
    // they still do with no items, instead of the empty text; an empty card with none left says
    // nothing to clean; an error outranks logs in use.
    const Case cases[] = {
        {0, true, false, specWithId(QStringLiteral("logs")).detail},
        {2, true, false, inUse},
        {1, false, false, inUse},
        {0, false, false, QStringLiteral("Nothing to clean here")},
        {1, true, true, error},
    };
    for (const Case& c : cases) {
        JunkCategory logs;
        logs.spec = specWithId(QStringLiteral("logs"));
        logs.leftInUse = c.leftInUse;
        if (c.hasItems)
            logs.items.append({QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/h/.xsession-errors.old")), 4096, true});
        if (c.hasError)
            logs.error = error;
        const JunkCategoryCard card(logs, Qt::green);
        const QStringList texts = textsIn(&card);
        EXPECT_TRUE(texts.contains(c.line)) << c.line.toStdString();
        // The in-use text appears only when it is the chosen line, never beside another.
        EXPECT_EQ(texts.contains(inUse), c.line == inUse) << c.leftInUse;
        const TextLabel* line = nullptr;
        for (const TextLabel* label : card.findChildren<TextLabel*>()) {
            if (label->text() == c.line)
                line = label;
        }
        ASSERT_TRUE(line);
        // Only the error line is orange; every other chosen line uses the soft text color.
        EXPECT_EQ(line->color(), c.hasError ? Theme::orange() : Theme::softText()) << c.line.toStdString();
    }
}

TEST_F(CleanupViewTest, TheBannerShowsOnlyForAnErrorWithoutFullDiskAccess)
{
    // A file stands where a directory is expected, so listing that location fails and the dev card
    // reports an error.
    home.createFile(QStringLiteral(".npm/_cacache"), 10); // cannot be listed
    state.setHasFDA(false);
    scanNow();
    EXPECT_TRUE(textsIn(card(QStringLiteral("dev")))
                    .contains(QStringLiteral("Needs read access to scan this location")));
    EXPECT_TRUE(results()->banner()->isVisibleTo(results()));
    ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-error"));
    state.setHasFDA(true);
    // Setting the preference hides the banner at once, without a rescan.
    EXPECT_FALSE(results()->banner()->isVisibleTo(results()));
}

TEST_F(CleanupViewTest, ReviewIsDisabledWithNothingSelectedAndPassesThePreference)
{
    home.createFile(QStringLiteral(".cache/pip/wheel.whl"), 300);
    scanNow();
    // The only item is in dev, which starts unticked, so Review starts disabled.
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled());

    model.toggleCategory(QStringLiteral("dev"));
    EXPECT_FALSE(results()->bottomBar()->isActionDisabled());
    results()->junkToTrashBox()->click();
    EXPECT_TRUE(state.junkToTrash());
    EXPECT_TRUE(results()->junkToTrashBox()->isOn());
    // The signal is emitted directly, as a click on the action would send it.
    emit results()->bottomBar()->actionClicked();
    ASSERT_EQ(removal.plans.size(), 1);
    // The plan's destination comes from the preference the toggle just set.
    EXPECT_TRUE(removal.plans[0].toTrash);
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled()); // while cleaning
    // Put back so later tests start with junk deleted.
    state.setJunkToTrash(false);
}

// The finished screen tells what the clean did, whatever the preference says: items
// already in the Trash are deleted even when junk goes to the Trash.
TEST_F(CleanupViewTest, TheFinishedScreenSaysTrashOnlyWhenEveryItemWentThere)
{
    const QString trashText = QStringLiteral("Items were moved to the Trash. Empty it to get the space back.");
    const QString deletedText = QStringLiteral("Your computer has a little more room to breathe.");
    const struct
    {
        bool preference;
        qsizetype trashed;
        qsizetype deleted;
        QString text;
    } cases[] = {{true, 2, 0, trashText}, {true, 1, 1, deletedText}, {false, 0, 2, deletedText}, {false, 2, 0, trashText}};
    for (const auto& c : cases) {
        // Each round fills and scans again so there is a fresh result list to clean.
        fillHome();
        scanNow();
        state.setJunkToTrash(c.preference);
        const QFuture<qint64> cleaned = model.clean(c.preference);
        RemovalOutcome outcome;
        outcome.removed = {QUrl::fromLocalFile(QStringLiteral("/a")), QUrl::fromLocalFile(QStringLiteral("/b"))};
        outcome.trashed = c.trashed;
        outcome.deleted = c.deleted;
        // 1,234,000 bytes is expected to show as 1.2 MB on the done screen.
        outcome.freed = 1'234'000;
        removal.answer(outcome);
        ASSERT_TRUE(waitFor(cleaned));
        ASSERT_TRUE(qobject_cast<DoneView*>(view->stage()));
        EXPECT_TRUE(textsIn(view->stage()).contains(QStringLiteral("1.2 MB cleaned")));
        EXPECT_TRUE(textsIn(view->stage()).contains(c.text)) << c.deleted;
        if (c.deleted == 1)
            ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-done"));
    }
    state.setJunkToTrash(false);
}

// A clean that removed nothing is no success: the list stays, saying why in the
// removal's own words. One that partly failed is done, and names the reason.
TEST_F(CleanupViewTest, TheFinishedScreenIsForRemovalsAndSaysWhyItemsFailed)
{
    // The reason the removal gives for failed items, quoted in the header or done screen after the
    // failure count.
    const QString readOnly = QStringLiteral("\u201Cinstall.log\u201D could not be moved to the Trash: its drive is read-only.");
    const struct
    {
        const char* name;
        int removed;
        bool done;
        QString text;
    } cases[] = {
        {"fails", 0, false, QStringLiteral("2 item(s) could not be removed. ") + readOnly},
        {"partly fails", 1, true, QStringLiteral("1 item(s) could not be removed. ") + readOnly},
        {"succeeds", 2, true, QStringLiteral("Your computer has a little more room to breathe.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillHome();
        scanNow();
        EXPECT_TRUE(model.message().isEmpty()); // a new scan starts afresh
        const QList<JunkItem> items = model.categories().at(1).items; // the logs
        ASSERT_EQ(items.size(), 2);
        const QFuture<qint64> cleaned = model.clean(false);
        // partlyRemoved gets both logs, how many were removed and the reason. The done screen then
        // expects 4096 freed bytes for each removed item.
        removal.answer(partlyRemoved({items[0].url, items[1].url}, c.removed, readOnly));
        ASSERT_TRUE(waitFor(cleaned));

        auto* done = qobject_cast<DoneView*>(view->stage());
        // Only a clean that removed something reaches the done screen.
        EXPECT_EQ(done != nullptr, c.done);
        if (done) {
            EXPECT_TRUE(textsIn(done).contains(formatBytes(4096 * c.removed) + QStringLiteral(" cleaned")));
            EXPECT_TRUE(textsIn(done).contains(c.text)) << textsIn(done).join(u'|').toStdString();
        } else {
            ASSERT_TRUE(results());
            EXPECT_EQ(results()->header()->messageLine()->message(), c.text);
            EXPECT_EQ(model.categories().at(1).items.size(), 2); // still listed
            // A new view built on the same model shows the same message, so the message is kept by
            // the model, not by the widget.
            view = std::make_unique<CleanupView>(model, state); // back in the module
            EXPECT_EQ(results()->header()->messageLine()->message(), c.text);
        }
        if (c.removed == 1)
            ScreenShots::render(*view, Module::cleanup, QStringLiteral("cleanup-done-partly"));
    }
}

} // namespace
