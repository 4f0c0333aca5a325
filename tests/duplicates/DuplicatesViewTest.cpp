/*
 * Tests DuplicatesView as it drives a DuplicatesModel through its faces: intro, scanning, and
 * results with a header, one card per group and a bottom bar that sends the plan. They also cover
 * focus order, an accessibility press, picking and rescanning folders, building cards in batches
 * as the list scrolls, and the message a removal leaves. The fixture gives the view a chooser
 * callback that records its starting folder, runs whileChoosing if set and returns nextChoice, so
 * tests script the folder dialog without a real one. showResults reaches the results face by
 * scanning an empty folder, then places groups directly. Several tests also render screenshots of
 * the face they reach.
 */
#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFuture>
#include <QPromise>
#include <QTest>

#include <memory>
#include "duplicates/DupFixture.h"
#include "platform/files/Paths.h"
#include "support/ScreenShots.h"

#include "duplicates/DupGroupCard.h"
#include "duplicates/DuplicatesModel.h"
#include "duplicates/DuplicatesView.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/ScanningView.h"
#include "ui/paint/TextLabel.h"
#include "util/Text.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Every copy gets its own inode, so no copies here share blocks. An absent modified time is shown
// as a dash in the card's date column.
DupFile copy(const QString& path, bool selected, std::optional<QDateTime> modified)
{
    static quint64 inode = 1;
    DupFile file;
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(path);
    file.selected = selected;
    file.modified = modified;
    file.stamp.inode = ++inode;
    return file;
}

DupGroup group(qint64 size, QList<DupFile> files)
{
    DupGroup made;
    made.id = QUuid::createUuid();
    made.size = size;
    made.files = std::move(files);
    return made;
}

// Returns the first GlassButton under in whose title matches exactly, or nullptr if there is none.
GlassButton* buttonTitled(QWidget* in, const QString& title)
{
    for (GlassButton* button : in->findChildren<GlassButton*>()) {
        if (button->title() == title)
            return button;
    }
    return nullptr;
}

class DuplicatesViewTest : public HomeTest
{
protected:
    Pools pools;

    void SetUp() override
    {
        HomeTest::SetUp();
        Symbols::loadFonts();
        model = std::make_unique<DuplicatesModel>(pools, testSettings().exclusions, removal.step());
        // The chooser receives the folder it opens at, and returns the chosen folder or nothing
        // for a cancelled pick.
        view = std::make_unique<DuplicatesView>(*model, [this](const QString& start) {
            chooserStarts.append(start);
            if (whileChoosing)
                whileChoosing();
            return nextChoice;
        });
    }

    // Shows the results: a scan of an empty folder, then these groups.
    void showResults(const QList<DupGroup>& groups)
    {
        // The root is remembered, an empty folder is scanned so the view switches to results with
        // no groups, and the root is put back so the header still names ~/Downloads.
        const QString root = model->root();
        model->setRoot(empty.path());
        ASSERT_TRUE(waitFor(model->scan()));
        model->setRoot(root);
        // Groups are placed after the scan has finished, so no scan replaces them.
        model->setGroups(groups);
        ASSERT_TRUE(results());
    }

    // Three groups: a large pair with one copy ticked, three videos whose last copy has no date,
    // and two reports both ticked. Together they give the five ticked copies the card test
    // expects.
    QList<DupGroup> sampleGroups() const
    {
        const QString d = Paths::home() + u"/Downloads/"_s;
        const QDateTime now = QDateTime::currentDateTime();
        return {
            group(1'800'000'000, {copy(d + u"ubuntu-24.04-desktop-amd64.iso"_s, false, now.addDays(-300)),
                                  copy(d + u"old/ubuntu-24.04-desktop-amd64 (1).iso"_s, true, now.addDays(-40))}),
            group(48'200'000, {copy(d + u"Holiday/IMG_2041.MOV"_s, false, now.addDays(-700)),
                               copy(d + u"Phone backup/DCIM/IMG_2041.MOV"_s, true, now.addDays(-90)),
                               copy(d + u"Shared/IMG_2041.MOV"_s, true, std::nullopt)}),
            group(2'400'000, {copy(d + u"report-final.pdf"_s, true, now.addDays(-3)),
                              copy(d + u"report-final (2).pdf"_s, true, now.addDays(-1))}),
        };
    }

    // Null whenever the stage is another face, which the wait loops below rely on.
    DupResults* results() const { return qobject_cast<DupResults*>(view->stage()); }

    // An empty temporary folder, used as a root whose scan finds no duplicates.
    TestDir empty;
    FakeRemoval removal;
    std::unique_ptr<DuplicatesModel> model;
    std::optional<QString> nextChoice;
    QStringList chooserStarts;
    // What the chooser does while it is open (a dialog of its own).
    std::function<void()> whileChoosing;
    // Declared last, so the view is destroyed before the model it was built on.
    std::unique_ptr<DuplicatesView> view;
};

TEST_F(DuplicatesViewTest, TheIntroductionNamesTheFolderAndChangeDoesNotScan)
{
    auto* intro = qobject_cast<IntroView*>(view->stage());
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->headlineLabel()->text(), u"Spot and delete duplicate files"_s);
    EXPECT_EQ(view->folderLine()->text(), u"Folder: ~/Downloads"_s);
    ScreenShots::render(*view, Module::duplicates, u"duplicates-intro"_s);

    nextChoice = empty.path();
    buttonTitled(intro, u"Change…"_s)->click();
    // The chooser opens at the current root, and the choice becomes the root and the folder line
    // without starting a scan.
    EXPECT_EQ(chooserStarts, QStringList{home.path(u"Downloads"_s)});
    EXPECT_EQ(model->root(), empty.path());
    EXPECT_EQ(view->folderLine()->text(), u"Folder: "_s + prettyPath(empty.path()));
    EXPECT_FALSE(model->scanning());

    // A cancelled picker changes nothing.
    nextChoice.reset();
    buttonTitled(intro, u"Change…"_s)->click();
    EXPECT_EQ(model->root(), empty.path());
}

TEST_F(DuplicatesViewTest, TheScanningFaceShowsTheFindersTexts)
{
    const QByteArray content = patterned(DupFinder::minimumSize, 1);
    home.createFile(u"Downloads/a"_s, content);
    home.createFile(u"Downloads/b"_s, content);
    QStringList faces;
    // Records the scanning face's title and detail at each status change, so the list holds one
    // entry per text shown during the scan.
    QObject::connect(model.get(), &DuplicatesModel::statusChanged, [&] {
        if (auto* scanning = qobject_cast<ScanningView*>(view->stage()))
            faces.append(scanning->title() + u" | "_s + scanning->detail());
    });
    ASSERT_TRUE(waitFor(model->scan()));
    EXPECT_EQ(faces, QStringList{u"Looking for duplicates… | Comparing group 1 of 1"_s});
    ASSERT_TRUE(results());
    EXPECT_EQ(results()->cards().size(), 1);
}

TEST_F(DuplicatesViewTest, NoGroupsReadsNoDuplicatesFound)
{
    showResults({});
    EXPECT_EQ(results()->header()->title(), u"No duplicates found"_s);
    // The subtitle names the restored root, not the empty folder that was scanned.
    EXPECT_EQ(results()->header()->subtitle(), u"0 groups in ~/Downloads. The oldest copy of each is kept."_s);
    EXPECT_TRUE(results()->cards().isEmpty());
    // With nothing to remove, the bottom bar's action is disabled.
    EXPECT_TRUE(results()->bottomBar()->isActionDisabled());
    EXPECT_EQ(results()->selectionLabel()->text(), u"0 copies selected"_s);
    ScreenShots::render(*view, Module::duplicates, u"duplicates-none"_s);
}

TEST_F(DuplicatesViewTest, CardsShowEachCopyAndTicksGoToTheModel)
{
    showResults(sampleGroups());
    ScreenShots::render(*view, Module::duplicates, u"duplicates-results"_s);
    EXPECT_EQ(results()->header()->title(), formatBytes(model->wasted()) + u" in duplicates"_s);
    EXPECT_EQ(results()->header()->subtitle(), u"3 groups in ~/Downloads. The oldest copy of each is kept."_s);
    ASSERT_EQ(results()->cards().size(), 3);

    // Card 1 is the video group, in the same order as the model's groups.
    DupGroupCard* videos = results()->cards()[1];
    EXPECT_EQ(videos->titleLabel()->text(), u"3 copies of IMG_2041.MOV"_s);
    EXPECT_EQ(videos->sizeLabel()->text(), formatBytes(48'200'000) + u" each"_s);
    EXPECT_EQ(videos->pathLabels()[1]->text(), u"~/Downloads/Phone backup/DCIM/IMG_2041.MOV"_s);
    EXPECT_EQ(videos->dateLabels()[2]->text(), u"—"_s);
    QList<bool> ticks;
    for (const CheckBox* box : videos->checkBoxes())
        ticks.append(box->isOn() && !box->isMixed());
    EXPECT_EQ(ticks, (QList<bool>{false, true, true}));

    // Every ticked copy counts, those of the group ticked throughout too.
    EXPECT_EQ(results()->selectionLabel()->text(), u"5 copies selected"_s);
    EXPECT_EQ(results()->bottomBar()->actionCircle()->subtitle(), formatBytes(model->selectedSize()));
    EXPECT_FALSE(results()->bottomBar()->isActionDisabled());

    // Clicking the first box ticks that copy in the model, and the rebuilt card and the count
    // follow.
    videos->checkBoxes()[0]->click();
    EXPECT_TRUE(model->groups()[1].files[0].selected);
    EXPECT_TRUE(results()->cards()[1]->checkBoxes()[0]->isOn());
    EXPECT_EQ(results()->selectionLabel()->text(), u"6 copies selected"_s);

    results()->bottomBar()->actionCircle()->click();
    ASSERT_EQ(removal.plans.size(), 1);
    // The plan holds one item per ticked copy: the original five plus the one just ticked.
    EXPECT_EQ(removal.plans.first().items.size(), 6);
}

// The cards are made after the rest of the screen; Tab still meets them between
// the header's buttons and Review.
TEST_F(DuplicatesViewTest, TabMeetsTheCardsBetweenTheHeaderAndReview)
{
    showResults(sampleGroups());
    // Steps along the focus chain, skipping widgets that take no Tab focus.
    const auto nextStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_TRUE(results()->cards().first()->isAncestorOf(nextStop(buttonTitled(results(), u"Rescan"_s))));
    QWidget* lastOfCards = results()->cards().last()->checkBoxes().last();
    // Advances across every Tab stop inside the last card, so the next stop checked is the first
    // one after the cards.
    while (results()->cards().last()->isAncestorOf(nextStop(lastOfCards)))
        lastOfCards = nextStop(lastOfCards);
    EXPECT_TRUE(results()->bottomBar()->isAncestorOf(nextStop(lastOfCards)));
}

// A reader pressing "Folder…" is answered at once: the chooser, a modal dialog,
// opens from the event loop after the press has returned.
TEST_F(DuplicatesViewTest, APressThroughTheReaderReturnsBeforeTheChooserOpens)
{
    showResults(sampleGroups());
    nextChoice.reset();
    bool pressReturned = false;
    std::optional<bool> returnedWhenOpen;
    whileChoosing = [&] {
        QDialog chooser(view.get());
        // A zero-delay timer runs inside the dialog's own event loop. It records whether the
        // accessibility press had returned by the time the chooser opened, then closes the
        // chooser.
        QTimer::singleShot(0, &chooser, [&] {
            returnedWhenOpen = pressReturned;
            chooser.reject();
        });
        chooser.exec();
    };
    QAccessibleInterface* folder = QAccessible::queryAccessibleInterface(buttonTitled(results(), u"Folder…"_s));
    ASSERT_TRUE(folder && folder->actionInterface());
    folder->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pressReturned = true;
    // Right after doAction, the chooser callback has not yet run.
    EXPECT_TRUE(chooserStarts.isEmpty()) << "the chooser waits for the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return returnedWhenOpen.has_value(); }, kPatienceMs));
    EXPECT_TRUE(*returnedWhenOpen);
    EXPECT_EQ(chooserStarts.size(), 1);
}

TEST_F(DuplicatesViewTest, FolderPicksAndScansRescanScans)
{
    showResults(sampleGroups());
    nextChoice.reset();
    // A cancelled pick leaves the results as they are and starts no scan.
    buttonTitled(results(), u"Folder…"_s)->click();
    EXPECT_FALSE(model->scanning());

    nextChoice = empty.path();
    buttonTitled(results(), u"Folder…"_s)->click();
    EXPECT_EQ(model->root(), empty.path());
    // A chosen folder becomes the root and starts a scan at once, with the scanning face showing.
    EXPECT_TRUE(model->scanning());
    EXPECT_TRUE(qobject_cast<ScanningView*>(view->stage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results() != nullptr; }, kPatienceMs));
    EXPECT_TRUE(model->groups().isEmpty());

    buttonTitled(results(), u"Rescan"_s)->click();
    EXPECT_TRUE(model->scanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->scanning(); }, kPatienceMs));
}

TEST_F(DuplicatesViewTest, ManyGroupsAreBuiltAsTheListScrolls)
{
    QList<DupGroup> many;
    for (int i = 0; i < 100; ++i)
        many.append(group(600'000 + i, {copy(u"/a%1"_s.arg(i), false, {}), copy(u"/b%1"_s.arg(i), true, {})}));
    showResults(many);
    ScreenShots::render(*view, Module::duplicates, u"duplicates-many"_s);
    // At first only DupResults::batch cards are built.
    EXPECT_EQ(results()->cards().size(), DupResults::batch);
    QScrollBar* bar = results()->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Scrolling to the bottom on each poll lets each further batch be built until all 100
        // cards exist.
        bar->setValue(bar->maximum());
        return results()->cards().size() == 100;
    }, kPatienceMs));
}

TEST_F(DuplicatesViewTest, WhatTheRemovalKeptIsSaidUnderTheHeader)
{
    showResults(sampleGroups());
    EXPECT_TRUE(results()->header()->messageLine()->message().isEmpty());
    const QFuture<qint64> freed = model->trashSelected();
    RemovalOutcome outcome;
    // The second copy of the first group is reported as failed, and the outcome's errorMessage is
    // the text the header is expected to show.
    outcome.failed = {model->groups()[0].files[1].url};
    outcome.errorMessage = u"1 copy was kept: it or the copy it duplicates changed since the scan."_s;
    removal.answer(outcome);
    ASSERT_TRUE(waitFor(freed));
    EXPECT_EQ(results()->header()->messageLine()->message(), u"1 copy was kept: it or the copy it duplicates changed since the scan."_s);
    ScreenShots::render(*view, Module::duplicates, u"duplicates-kept"_s);

    // The next folder, with no duplicates, is shown without it.
    model->setRoot(empty.path());
    ASSERT_TRUE(waitFor(model->scan()));
    ASSERT_TRUE(results());
    EXPECT_EQ(results()->header()->title(), u"No duplicates found"_s);
    EXPECT_TRUE(results()->header()->messageLine()->message().isEmpty());
}

} // namespace

