#include "performance/MaintenanceCard.h"
#include "performance/Performance.h"
#include "performance/PerformanceView.h"
#include "performance/ProcessListCard.h"
#include "platform/machine/SystemMonitor.h"
#include "support/LayoutRequests.h"
#include "support/ProcTree.h"
#include "support/ScreenShots.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "ui/charts/RingGauge.h"
#include "ui/charts/RingStat.h"
#include "ui/charts/Spinner.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/PushButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "util/Pools.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QCursor>
#include <QHash>
#include <QSemaphore>
#include <QEnterEvent>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Calls `seen` for each event of one type an object receives.
class EventCounter : public QObject
{
public:
    EventCounter(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

GlassButton* quitOf(QWidget* row)
{
    return row->findChild<GlassButton*>(QStringLiteral("quit"));
}

QStringList namesOf(const ProcessListCard& list)
{
    QStringList names;
    for (QWidget* row : list.rows())
        names.append(row->findChild<TextLabel*>(QStringLiteral("name"))->text());
    return names;
}

// A monitor over sample files: 25 % load history, 4 of 16 GB in use.
class PerformanceViewTest : public ::testing::Test
{
protected:
    PerformanceViewTest()
    {
        dir.createFile(QStringLiteral("stat"), QByteArray("cpu  100 0 100 800 0 0 0 0 0 0\n"));
        dir.createFile(QStringLiteral("meminfo"), QByteArray("MemTotal: 16000000 kB\nMemAvailable: 12000000 kB\n"));
        dir.createFile(QStringLiteral("uptime"), QByteArray("3600.25 100.00\n"));
        sources.stat = dir.path(QStringLiteral("stat"));
        sources.meminfo = dir.path(QStringLiteral("meminfo"));
        sources.uptime = dir.path(QStringLiteral("uptime"));
        sources.volume = dir.createDir(QStringLiteral("volume"));
    }

    PerformanceModel::Services services()
    {
        return {
            [this] {
                if (holdListing)
                    holdListing->acquire();
                return rows;
            },
            [this](const QString&) {
                if (holdCommand)
                    holdCommand->acquire();
                return Shell::AdminResult{true, {}, false, {}};
            },
            [](const ToolRunner::Command&) { return ToolRunner::Result{0, {}, {}, {}, false, false, {}, false}; },
            [this](const ProcessRow&) {
                quitGate.pass();
                ++quitted;
                return quitAnswer.load();
            },
            [this](const ProcessRow&) {
                ++terminated;
                return true;
            },
            [this](const MaintenanceCommands::Command& command) { return missingPrograms.value(command.program); },
            [this](const ProcessRow& row) { return row.id != endedId; },
        };
    }

    TextLabel* detailOf(PerformanceView& view, const QString& id) const
    {
        return view.maintenance()->detail(id);
    }

    TestDir dir;
    SystemMonitor::Sources sources;
    QList<ProcessRow> rows{
        {101, QStringLiteral("Firefox"), 12.6, 1'200'000'000, QStringLiteral("/usr/lib/firefox-esr/firefox-esr"), 1, {}},
        {102, QStringLiteral("gnome-shell"), 3.2, 600'000'000, QStringLiteral("/usr/bin/gnome-shell"), 1, {}},
        {103, QStringLiteral("Code Helper"), 0.04, 300'000'000, QStringLiteral("/usr/share/code/code"), 1, {}},
    };
    // What quitting finds, and how many processes were asked and ended.
    std::atomic<ProcessSignal::QuitRequest> quitAnswer = ProcessSignal::QuitRequest::windowsClosed;
    WorkerGate quitGate;
    std::atomic<int> quitted = 0;
    std::atomic<int> terminated = 0;
    std::atomic<int> endedId = 0; // a process that has ended
    std::shared_ptr<QSemaphore> holdListing;
    std::shared_ptr<QSemaphore> holdCommand;
    QHash<QString, QString> missingPrograms; // program → why it cannot run

    // The screen shown over the fixture's listing, with a spy on its listings.
    struct Listed
    {
        explicit Listed(PerformanceViewTest& test)
            : monitor(test.sources)
            , model(pools, test.services())
            , view(model, monitor)
            , listed(&model, &PerformanceModel::processesChanged)
        {
            view.resize(1100, 820);
            view.show();
        }

        // Waits for the first listing and lets its rows settle in their places.
        bool firstListing()
        {
            if (!listed.wait(5000))
                return false;
            QTest::qWait(100);
            return true;
        }

        SystemMonitor monitor;
        Pools pools;
        PerformanceModel model;
        PerformanceView view;
        QSignalSpy listed;
    };
};

TEST_F(PerformanceViewTest, StartsWithASpinnerThenListsTheProcesses)
{
    SystemMonitor monitor(sources);
    holdListing = std::make_shared<QSemaphore>();
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    ScreenShots::render(view, Module::performance, QStringLiteral("performance-listing"), {1100, 820}, false);
    EXPECT_TRUE(view.processList()->rows().isEmpty());
    EXPECT_TRUE(view.processList()->spinner()->isVisibleTo(&view));

    QSignalSpy listed(&view.model(), &PerformanceModel::processesChanged);
    holdListing->release(100);
    ASSERT_TRUE(listed.wait(5000));
    QCoreApplication::processEvents(); // new rows are shown by a queued event
    const QList<QWidget*> shown = view.processList()->rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(view.processList()->spinner()->isVisibleTo(&view));
    EXPECT_TRUE(quitOf(shown[0])->isVisibleTo(&view));
    EXPECT_FALSE(quitOf(shown[1])->isVisibleTo(&view)); // the desktop shell offers no Quit
    EXPECT_EQ(ProcessListCard::cpuText(12.6), QStringLiteral("13%"));
    EXPECT_EQ(ProcessListCard::cpuText(0.04), QStringLiteral("0%"));
    EXPECT_TRUE(shown[2]->findChild<SymbolImage*>()->symbol() == QStringLiteral("gearshape"));
    ScreenShots::render(view, Module::performance, QStringLiteral("performance"), {1100, 820}, false);
}

// A pointer that rests over the list from the start (it has not moved since the
// screen came) holds no rows, for there are none yet: the first listing shows its
// rows and the spinner stops.
TEST_F(PerformanceViewTest, APointerRestingOnTheEmptyListLetsTheFirstListingIn)
{
    SystemMonitor monitor(sources);
    holdListing = std::make_shared<QSemaphore>();
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    view.resize(1100, 820);
    view.show();
    ProcessListCard& list = *view.processList();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&list, &enter);
    ASSERT_TRUE(list.spinner()->isSpinning());

    QSignalSpy listed(&viewModel, &PerformanceModel::processesChanged);
    holdListing->release(100);
    ASSERT_TRUE(listed.wait(5000));
    EXPECT_EQ(list.rows().size(), 3);
    EXPECT_FALSE(list.spinner()->isVisibleTo(&view));
    EXPECT_FALSE(list.spinner()->isSpinning());
}

// Each listing keeps the rows of processes still listed: the Quit button the
// keyboard is on keeps the focus, and its row its place while the focus is in the
// list; when its process has ended, the list itself takes the focus.
TEST_F(PerformanceViewTest, AListingKeepsTheFocusedQuitButton)
{
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    view.resize(1100, 820);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QSignalSpy listed(&view.model(), &PerformanceModel::processesChanged);
    ASSERT_TRUE(listed.wait(5000));
    QCoreApplication::processEvents(); // new rows are shown by a queued event
    // No row, nor any part of one, ever opens as a window of its own.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
    EXPECT_TRUE(view.isActiveWindow());
    GlassButton* codeQuit = quitOf(view.processList()->rows()[2]);
    codeQuit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(codeQuit->hasFocus());

    // The next listing comes 3 s after this one was stored: time to change it.
    rows[2].memory = 2'000'000'000; // Code Helper grows to the top
    rows.move(2, 0);
    rows[1].cpu = 40;
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    const QList<QWidget*> shown = view.processList()->rows();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(quitOf(shown[2]), codeQuit);
    EXPECT_TRUE(codeQuit->hasFocus());

    // Code Helper has ended: its Quit goes off and the focus goes to the list,
    // never to the Quit of another process, which Return would quit; with no
    // control of a row under the keyboard, the list takes the listing's order.
    rows.removeAt(0);
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.processList()->rows().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), view.processList());
    for (QWidget* quit : view.processList()->quitButtons())
        EXPECT_FALSE(quit->hasFocus());
    GlassButton* firefoxQuit = quitOf(view.processList()->rows()[0]);
    firefoxQuit->setFocus(Qt::TabFocusReason);

    // Tab meets the list before the maintenance commands beside it, however
    // late its rows were made: the first Run comes after the last Quit, and
    // Shift+Tab from it goes back to that Quit.
    GlassButton* firstRun = view.maintenance()->runButton(QStringLiteral("ram"));
    QTest::keyClick(firefoxQuit, Qt::Key_Tab); // past the shell's row, which has no Quit
    EXPECT_EQ(QApplication::focusWidget(), firstRun);
    QTest::keyClick(firstRun, Qt::Key_Backtab);
    EXPECT_TRUE(firefoxQuit->hasFocus());
}

// The row under the pointer, or whose Quit has the focus, stays where it is until
// both have left the list: a listing changes only the figures. Two rows of one
// program are told apart by their process ids, every row's tooltip gives its id and
// command line, and a Quit is off while its request is pending.
TEST_F(PerformanceViewTest, TheListHoldsStillUnderThePointerOrTheFocus)
{
    rows = {
        {201, QStringLiteral("python3.11"), 1, 900'000'000, QStringLiteral("/usr/bin/python3.11"), 1,
         QStringLiteral("python3 -m http.server")},
        {202, QStringLiteral("python3.11"), 1, 800'000'000, QStringLiteral("/usr/bin/python3.11"), 1,
         QStringLiteral("python3 notebook.py")},
        {203, QStringLiteral("Firefox"), 1, 700'000'000, QStringLiteral("/usr/lib/firefox-esr/firefox-esr"), 1, {}},
    };
    Listed shown(*this);
    PerformanceView& view = shown.view;
    ProcessListCard& list = *view.processList();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(shown.firstListing());
    const QStringList named{QStringLiteral("python3.11 (201)"), QStringLiteral("python3.11 (202)"),
                            QStringLiteral("Firefox")};
    EXPECT_EQ(namesOf(list), named);
    EXPECT_EQ(list.rows()[1]->toolTip(), QStringLiteral("Process ID 202\npython3 notebook.py"));
    EXPECT_EQ(list.rows()[2]->toolTip(), QStringLiteral("Process ID 203\n/usr/lib/firefox-esr/firefox-esr"));
    EXPECT_EQ(quitOf(list.rows()[1])->accessibleName(), QStringLiteral("Quit python3.11 (202)"));

    // Under the pointer: Firefox grows to the top and the second python ends, yet
    // the rows stay; the figures change, and the ended process's Quit goes off.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&list, &enter);
    const QList<QWidget*> held = list.rows();
    rows[2].memory = 2'000'000'000;
    rows.move(2, 0);
    rows.removeAt(2);
    ASSERT_TRUE(shown.listed.wait(PerformanceModel::refreshMs + 5000));
    EXPECT_EQ(list.rows(), held);
    EXPECT_EQ(namesOf(list), named);
    EXPECT_EQ(held[2]->findChildren<TextLabel*>().last()->text(), formatBytes(2'000'000'000));
    EXPECT_TRUE(quitOf(held[0])->isEnabled());
    EXPECT_FALSE(quitOf(held[1])->isEnabled());

    // The pointer leaves: the order is the listing's.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&list, &leave);
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0], held[2]);
    EXPECT_EQ(namesOf(list), (QStringList{QStringLiteral("Firefox"), QStringLiteral("python3.11")}));

    // With the keyboard in the list: the same, until the focus leaves it.
    GlassButton* pythonQuit = quitOf(list.rows()[1]);
    pythonQuit->setFocus(Qt::TabFocusReason);
    rows.move(1, 0);
    ASSERT_TRUE(shown.listed.wait(PerformanceModel::refreshMs + 5000));
    EXPECT_EQ(list.rows()[1]->findChild<GlassButton*>(QStringLiteral("quit")), pythonQuit);
    view.maintenance()->runButton(QStringLiteral("ram"))->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(quitOf(list.rows()[0]), pythonQuit);

    // Pressed, a Quit is off while its request is pending, and the focus stays in
    // the list, never on another process's Quit; a process that stays has it back.
    quitAnswer = ProcessSignal::QuitRequest::declined;
    quitGate.close();
    pythonQuit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pythonQuit, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pythonQuit->isEnabled());
    EXPECT_TRUE(Dimming::isDimmed(pythonQuit));
    EXPECT_EQ(QApplication::focusWidget(), pythonQuit->parentWidget());
    EXPECT_TRUE(quitOf(list.rows()[1])->isEnabled());
    quitGate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pythonQuit->isEnabled(); }, kPatienceMs));
    EXPECT_EQ(quitted.load(), 1);
}

// After a press of Quit the rows hold their order while the pointer leaves and comes
// back, and for a while after it has left; a process that ends meanwhile keeps its
// row, which says "Ended" and offers no Quit, and new processes wait. Pressed by
// the keyboard, a Quit that goes off hands the focus to its row, which rings and is
// read as quitting.
TEST_F(PerformanceViewTest, AfterAPressTheRowsHoldStillAndAnEndedProcessSaysSo)
{
    Listed shown(*this);
    PerformanceView& view = shown.view;
    ProcessListCard& list = *view.processList();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(shown.firstListing());
    const QList<QWidget*> held = list.rows();
    quitAnswer = ProcessSignal::QuitRequest::declined;

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&list, &enter);
    QTest::mouseClick(quitOf(held[0]), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitted == 1 && quitOf(held[0])->isEnabled(); }, kPatienceMs));
    // Code Helper ends, a new process comes.
    endedId = 103;
    rows = {rows[1], rows[0],
            {104, QStringLiteral("Thunderbird"), 0.5, 200'000'000, QStringLiteral("/usr/bin/thunderbird"), 1, {}}};
    ASSERT_TRUE(shown.listed.wait(PerformanceModel::refreshMs + 5000));
    QWidget* code = held[2];
    EXPECT_EQ(code->findChildren<TextLabel*>().last()->text(), QStringLiteral("Ended"));
    EXPECT_FALSE(quitOf(code)->isVisibleTo(&view));
    EXPECT_EQ(code->accessibleName(), QStringLiteral("Code Helper, ended"));

    // The pointer leaves, and comes back within the while: the rows are where it
    // left them.
    QCoreApplication::sendEvent(&list, &leave);
    EXPECT_EQ(list.rows(), held);
    QTest::qWait(ProcessListCard::holdAfterPressMs / 2);
    EXPECT_EQ(list.rows(), held);
    QCoreApplication::sendEvent(&list, &enter);
    QTest::qWait(ProcessListCard::holdAfterPressMs);
    EXPECT_EQ(list.rows(), held);

    // By the keyboard: the row of the Quit pressed takes the focus and rings.
    GlassButton* firefoxQuit = quitOf(held[0]);
    firefoxQuit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(firefoxQuit, Qt::Key_Tab); // the keyboard moves the focus: rings show
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(firefoxQuit->hasFocus());
    quitGate.close();
    QTest::keyClick(firefoxQuit, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), held[0]);
    EXPECT_TRUE(FocusRing::isShown(held[0]));
    EXPECT_EQ(held[0]->accessibleName(), QStringLiteral("Firefox, quitting"));
    QCoreApplication::sendEvent(&list, &leave);
    QTest::qWait(ProcessListCard::holdAfterPressMs + 500);
    EXPECT_EQ(list.rows(), held); // the quit is under way, the focus on its row
    quitGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firefoxQuit->isEnabled(); }, kPatienceMs));
    EXPECT_EQ(held[0]->accessibleName(), QStringLiteral("Firefox"));

    // Once the focus and the pointer have left, and the while after: the listing's
    // order, without the ended process, with the new one.
    view.maintenance()->runButton(QStringLiteral("ram"))->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return namesOf(list)
                   == QStringList{QStringLiteral("gnome-shell"), QStringLiteral("Firefox"), QStringLiteral("Thunderbird")};
        },
        ProcessListCard::holdAfterPressMs + PerformanceModel::refreshMs + kPatienceMs));
}

// A process with no window Brimstack can ask to close is ended only once the user
// has confirmed, and asked once more first; Cancel, the default, sends nothing. Its
// Quit is off while the question is open, and the rows hold still though the dialog
// has taken the pointer from the list.
TEST_F(PerformanceViewTest, AQuitThatFindsNoWindowAsksFirstAndCancelSendsNothing)
{
    Listed shown(*this);
    ASSERT_TRUE(shown.firstListing());
    ProcessListCard& list = *shown.view.processList();
    GlassButton* firefoxQuit = quitOf(list.rows()[0]);
    quitAnswer = ProcessSignal::QuitRequest::noWindow;
    auto question = [&]() -> ConfirmDialog* {
        ConfirmDialog* dialog = nullptr;
        return QTest::qWaitFor([&] { return (dialog = list.findChild<ConfirmDialog*>()) != nullptr; }, kPatienceMs)
                   ? dialog
                   : nullptr;
    };

    QTest::mouseClick(firefoxQuit, Qt::LeftButton);
    ConfirmDialog* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("“Firefox” has no window Brimstack can ask to close."));
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("End it anyway? Anything it has not saved is lost."));
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    EXPECT_FALSE(firefoxQuit->isEnabled());
    const QList<QWidget*> held = list.rows();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&list, &leave);
    rows.move(2, 0);
    ASSERT_TRUE(shown.listed.wait(PerformanceModel::refreshMs + 5000));
    EXPECT_EQ(list.rows(), held);

    // Closed with the pointer away from the list: the order is the listing's, once
    // the while after the question has passed.
    QCursor::setPos(list.mapToGlobal(QPoint(-20, -20)));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(firefoxQuit->isEnabled());
    EXPECT_EQ(list.rows(), held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return namesOf(list).first() == QStringLiteral("Code Helper"); },
                                ProcessListCard::holdAfterPressMs + kPatienceMs));
    QTest::qWait(200);
    EXPECT_EQ(terminated.load(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return list.findChild<ConfirmDialog*>() == nullptr; }, kPatienceMs));
    QTest::qWait(ProcessListCard::pressIgnoredAfterMoveMs); // its row has just moved
    QTest::mouseClick(firefoxQuit, Qt::LeftButton);
    dialog = question();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminated == 1; }, kPatienceMs));
    EXPECT_EQ(quitted.load(), 3);
}

// A display that could not be reached says nothing of the windows there: the
// question says so, not that there is none; Cancel sends nothing, and End Anyway,
// the display still out of reach, ends the process the user chose to end.
TEST_F(PerformanceViewTest, AQuitThatCannotReachTheDisplaySaysSoAndCancelSendsNothing)
{
    Listed shown(*this);
    ASSERT_TRUE(shown.firstListing());
    ProcessListCard& list = *shown.view.processList();
    quitAnswer = ProcessSignal::QuitRequest::unknown;
    for (const bool confirm : {false, true}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.findChild<ConfirmDialog*>() == nullptr; }, kPatienceMs));
        QWidget* firefox = list.findChild<QWidget*>(QStringLiteral("101"));
        ASSERT_NE(firefox, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quitOf(firefox)->isEnabled(); }, kPatienceMs));
        QTest::mouseClick(quitOf(firefox), Qt::LeftButton);
        ConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = list.findChild<ConfirmDialog*>()) != nullptr; },
                                    kPatienceMs));
        EXPECT_EQ(dialog->titleLabel()->text(),
                  QStringLiteral("Brimstack couldn't reach the display to ask “Firefox” to close."));
        EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("End it anyway? Anything it has not saved is lost."));
        EXPECT_TRUE(dialog->cancelButton()->isDefault());
        QTest::mouseClick(confirm ? dialog->actionButton() : dialog->cancelButton(), Qt::LeftButton);
        if (!confirm) {
            QTest::qWait(200);
            EXPECT_EQ(terminated.load(), 0);
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminated == 1; }, kPatienceMs));
    EXPECT_EQ(quitted.load(), 3); // asked again before it was ended
}

// A listing every 3 s that finds the same processes in the same order places nothing again.
TEST_F(PerformanceViewTest, AnUnchangedListingLaysNothingOut)
{
    Listed shown(*this);
    PerformanceView& view = shown.view;
    QSignalSpy& listed = shown.listed;
    ASSERT_TRUE(shown.firstListing());
    const QList<QWidget*> before = view.processList()->rows();

    LayoutRequests requests(view.processList());
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.processList()->rows(), before);
    EXPECT_EQ(requests.count, 0);
}

// A listing where two processes traded places repaints those two rows only:
// the rows above and below keep their places, and nothing of theirs is drawn again.
TEST_F(PerformanceViewTest, AListingRepaintsOnlyTheRowsThatMoved)
{
    rows.append({104, QStringLiteral("Thunderbird"), 0.5, 200'000'000, QStringLiteral("/usr/bin/thunderbird"), 1, {}});
    Listed shown(*this);
    PerformanceView& view = shown.view;
    QSignalSpy& listed = shown.listed;
    ASSERT_TRUE(shown.firstListing());
    const QList<QWidget*> before = view.processList()->rows();
    ASSERT_EQ(before.size(), 4);

    QHash<QObject*, int> paints; // of each row, its widgets included
    std::vector<std::unique_ptr<EventCounter>> counters;
    for (QWidget* row : before) {
        QList<QWidget*> parts = row->findChildren<QWidget*>();
        parts.append(row);
        for (QWidget* part : parts)
            counters.push_back(std::make_unique<EventCounter>(part, QEvent::Paint, [&paints, row] { ++paints[row]; }));
    }
    rows.swapItemsAt(1, 2);
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    QTest::qWait(100);
    const QList<QWidget*> after = view.processList()->rows();
    EXPECT_EQ(after, (QList<QWidget*>{before[0], before[2], before[1], before[3]}));
    EXPECT_EQ(paints.value(before[0]), 0);
    EXPECT_EQ(paints.value(before[3]), 0);
    EXPECT_GT(paints.value(before[1]), 0);
    EXPECT_GT(paints.value(before[2]), 0);
}

TEST_F(PerformanceViewTest, GaugesFollowTheMonitor)
{
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    EXPECT_EQ(view.memoryGauge()->gauge()->value(), 0.25);
    EXPECT_EQ(view.memoryGauge()->centerLabel()->text(), QStringLiteral("25%"));
    EXPECT_EQ(view.memoryGauge()->captionLabel()->text(),
              QStringLiteral("of ") + formatBytes(16'000'000LL * 1024));
    EXPECT_EQ(view.cpuGauge()->figureLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(view.cpuGauge()->captionLabel()->text(), QStringLiteral("load"));
    EXPECT_TRUE(view.storageGauge()->captionLabel()->text().startsWith(QStringLiteral("free of ")));
    EXPECT_EQ(view.storageGauge()->gauge()->value(), monitor.diskFraction());

    dir.createFile(QStringLiteral("meminfo"), QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n"));
    SystemMonitor empty(sources);
    PerformanceModel emptyViewModel(pools, services());
    PerformanceView emptyView(emptyViewModel, empty);
    EXPECT_EQ(emptyView.memoryGauge()->gauge()->value(), 0);
    EXPECT_EQ(emptyView.memoryGauge()->centerLabel()->text(), QStringLiteral("0%"));
}

// A sample with new figures, longer or shorter, repaints the gauges' texts and
// lays out nothing.
TEST_F(PerformanceViewTest, NewFiguresLayNothingOut)
{
    Listed shown(*this);
    ASSERT_TRUE(shown.firstListing());
    PerformanceView& view = shown.view;
    std::vector<std::unique_ptr<LayoutRequests>> requests;
    for (RingStat* stat : {view.cpuGauge(), view.memoryGauge(), view.storageGauge()}) {
        requests.push_back(std::make_unique<LayoutRequests>(stat));
        for (QWidget* part : stat->findChildren<QWidget*>())
            requests.push_back(std::make_unique<LayoutRequests>(part));
    }
    dir.createFile(QStringLiteral("stat"), QByteArray("cpu  900 0 900 900 0 0 0 0 0 0\n"));
    dir.createFile(QStringLiteral("meminfo"), QByteArray("MemTotal: 16000000 kB\nMemAvailable: 1000 kB\n"));
    shown.monitor.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.memoryGauge()->centerLabel()->text(), QStringLiteral("99%"));
    EXPECT_NE(view.cpuGauge()->figureLabel()->text(), QStringLiteral("0%"));
    for (const auto& seen : requests)
        EXPECT_EQ(seen->count, 0);
}

TEST_F(PerformanceViewTest, OneCommandAtATimeAndItsResultInPlaceOfItsDetail)
{
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    QStringList locked;
    for (const MaintenanceTask& task : Performance::tasks()) {
        if (view.maintenance()->row(task.id)->findChild<SymbolImage*>(QStringLiteral("lock")))
            locked.append(task.id);
    }
    // "snapshots" runs nothing here, so it asks for no password either.
    EXPECT_EQ(locked, QStringList({QStringLiteral("ram"), QStringLiteral("dns"), QStringLiteral("spotlight")}));

    // Before anything is pressed, the task Linux has no counterpart for says why
    // in place of its detail, and offers no Run.
    const QString snapshots = QStringLiteral("snapshots");
    EXPECT_EQ(detailOf(view, snapshots)->text(), QStringLiteral("There are no local Time Machine snapshots on Linux."));
    EXPECT_FALSE(view.maintenance()->runButton(snapshots)->isEnabled());

    holdCommand = std::make_shared<QSemaphore>();
    view.maintenance()->runButton(QStringLiteral("dns"))->click();
    EXPECT_TRUE(view.maintenance()->spinner(QStringLiteral("dns"))->isVisibleTo(&view));
    EXPECT_FALSE(view.maintenance()->runButton(QStringLiteral("dns"))->isVisibleTo(&view));
    for (const QString& id : {QStringLiteral("ram"), QStringLiteral("launchservices")})
        EXPECT_FALSE(view.maintenance()->runButton(id)->isEnabled());
    ScreenShots::render(view, Module::performance, QStringLiteral("performance-running"), {1100, 820}, false);

    QSignalSpy finished(&view.model(), &PerformanceModel::runningChanged);
    holdCommand->release();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(detailOf(view, QStringLiteral("dns"))->text(), QStringLiteral("Done ✓"));
    EXPECT_EQ(detailOf(view, QStringLiteral("dns"))->color(), Module(Module::performance).tint());
    EXPECT_EQ(detailOf(view, QStringLiteral("ram"))->text(), Performance::tasks().first().detail);
    EXPECT_TRUE(view.maintenance()->runButton(QStringLiteral("ram"))->isEnabled());
    EXPECT_FALSE(view.maintenance()->runButton(snapshots)->isEnabled());
}

// A row whose program is not installed is off with its reason before anything is
// pressed, and asks for no password.
TEST_F(PerformanceViewTest, ARowWhoseProgramIsMissingIsOffWithItsReason)
{
    const QString noUpdatedb = QStringLiteral("Not installed here: updatedb comes with the plocate package.");
    missingPrograms.insert(QStringLiteral("/usr/bin/updatedb"), noUpdatedb);
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel viewModel(pools, services());
    PerformanceView view(viewModel, monitor);
    ASSERT_TRUE(waitFor(viewModel.programsChecked()));

    const QString spotlight = QStringLiteral("spotlight");
    EXPECT_EQ(detailOf(view, spotlight)->text(), noUpdatedb);
    EXPECT_FALSE(view.maintenance()->runButton(spotlight)->isEnabled());
    EXPECT_FALSE(view.maintenance()->row(spotlight)->findChild<SymbolImage*>(QStringLiteral("lock"))->isVisibleTo(&view));
    EXPECT_TRUE(view.maintenance()->runButton(QStringLiteral("dns"))->isEnabled());
    EXPECT_TRUE(view.maintenance()->row(QStringLiteral("dns"))->findChild<SymbolImage*>(QStringLiteral("lock"))->isVisibleTo(&view));
}

// The rows as a screen reader meets them: the list's children that are rows, in
// the order it reads them.
QList<QWidget*> rowsRead(ProcessListCard& list)
{
    QList<QWidget*> read;
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(&list);
    const QList<QWidget*> rows = list.rows();
    for (int i = 0; card && i < card->childCount(); ++i) {
        QAccessibleInterface* child = card->child(i);
        if (auto* row = qobject_cast<QWidget*>(child ? child->object() : nullptr); row && rows.contains(row))
            read.append(row);
    }
    return read;
}

// A press that lands on a row just moved there by a new listing was aimed at the
// row that was there before: it reaches no process. Once the row has stayed a
// while, a press on it is its own. A screen reader meets the rows in the order
// shown, not the order they were made in.
TEST_F(PerformanceViewTest, APressGoesOnlyToTheRowAimedAt)
{
    Listed shown(*this);
    ProcessListCard& list = *shown.view.processList();
    ASSERT_TRUE(shown.firstListing());
    EXPECT_EQ(rowsRead(list), list.rows());

    rows[2].memory = 2'000'000'000; // Code Helper grows to the top
    rows.move(2, 0);
    ASSERT_TRUE(shown.listed.wait(PerformanceModel::refreshMs + 5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(namesOf(list).first(), QStringLiteral("Code Helper"));
    QTest::mouseClick(quitOf(list.rows()[0]), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.isHeld()) << "an ignored press holds nothing";
    EXPECT_EQ(rowsRead(list), list.rows());

    QTest::qWait(ProcessListCard::pressIgnoredAfterMoveMs + 100);
    EXPECT_EQ(quitted.load(), 0);
    QTest::mouseClick(quitOf(list.rows()[0]), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return quitted == 1; }, kPatienceMs));
}

// A process that has ended but is not yet collected by its parent (a zombie) is
// still in the kernel's table: its row says "Ended" and offers no Quit.
TEST_F(PerformanceViewTest, AZombieRowReadsEnded)
{
    ProcTree proc;
    proc.addProcess(301, ProcTree::statLine(301, "editor", 0, 0, 7, 40'000), QStringLiteral("/usr/bin/editor"));
    proc.addProcess(302, ProcTree::statLine(302, "viewer", 0, 0, 8, 20'000), QStringLiteral("/usr/bin/viewer"));
    PerformanceModel::Services read = services();
    read.listProcesses = [root = proc.path()] {
        return Performance::topProcesses(ProcessList::list(root), Performance::userName());
    };
    read.stillRuns = [root = proc.path()](const ProcessRow& row) { return Performance::stillRuns(row, root); };
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel model(pools, read);
    PerformanceView view(model, monitor);
    view.resize(1100, 820);
    view.show();
    ProcessListCard& list = *view.processList();
    QSignalSpy listed(&model, &PerformanceModel::processesChanged);
    ASSERT_TRUE(listed.wait(5000));
    QCoreApplication::processEvents();
    ASSERT_EQ(namesOf(list), (QStringList{QStringLiteral("editor"), QStringLiteral("viewer")}));

    // Under the pointer the rows hold; the editor ends and waits for its parent.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&list, &enter);
    proc.dir.createFile(QStringLiteral("301/stat"),
                        ProcTree::statLine(301, "editor", 0, 0, 7, 0).replace(") S ", ") Z "));
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    QWidget* editor = list.rows()[0];
    EXPECT_EQ(editor->findChildren<TextLabel*>().last()->text(), QStringLiteral("Ended"));
    EXPECT_FALSE(quitOf(editor)->isVisibleTo(&view));
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("editor, ended"));
}

// After a Quit pressed with the keyboard has gone off, its row holds the keyboard;
// Tab goes on to the next row's Quit, as it would have from the Quit itself, never
// back to what comes first in the window (the sidebar, made before the screen).
TEST_F(PerformanceViewTest, AfterAKeyboardQuitTabGoesToTheNextQuit)
{
    const QList<ProcessRow> all = rows + QList<ProcessRow>{{104, QStringLiteral("Thunderbird"), 0.5, 200'000'000,
                                                             QStringLiteral("/usr/bin/thunderbird"), 1, {}}};
    rows = all.mid(0, 1); // the other rows are made by a later listing
    SystemMonitor monitor(sources);
    Pools pools;
    PerformanceModel model(pools, services());
    QSignalSpy listed(&model, &PerformanceModel::processesChanged);
    QWidget window;
    QHBoxLayout row(&window);
    auto* sidebar = new QPushButton(QStringLiteral("Smart Scan"));
    row.addWidget(sidebar);
    auto* view = new PerformanceView(model, monitor);
    row.addWidget(view);
    window.resize(1300, 820);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(listed.wait(5000));
    rows = all;
    ASSERT_TRUE(listed.wait(PerformanceModel::refreshMs + 5000));
    QCoreApplication::processEvents();
    ProcessListCard& list = *view->processList();
    ASSERT_EQ(list.rows().size(), 4);

    quitGate.close();
    GlassButton* codeQuit = quitOf(list.rows()[2]);
    codeQuit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(codeQuit, Qt::Key_Space);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list.rows()[2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), quitOf(list.rows()[3]));
    quitGate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return codeQuit->isEnabled(); }, kPatienceMs));
}

} // namespace
