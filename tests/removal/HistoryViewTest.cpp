#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryRow.h"
#include "removal/HistoryRowView.h"
#include "removal/HistoryView.h"
#include "removal/RemovalCenter.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/paint/FileIcon.h"
#include "ui/controls/PushButton.h"
#include "ui/stage/RelativeTimes.h"
#include "ui/controls/GlassButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"
#include "RemovalTestKit.h"
#include "SheetShots.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString defaultSubtitle =
    QStringLiteral("Everything Brimstack removed. Items moved to the Trash can be put back where they were.");

// History entries in each of the four states, made on disk as the service would.
class HistoryFixture : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    HistoryEntry trashed(const QString& relative, qint64 size = 5'000)
    {
        const QString path = home.createFile(relative, 10);
        const Trash::Result moved = Trash::moveToTrash(path);
        EXPECT_TRUE(moved.ok()) << relative.toStdString();
        return entryFor(path, size, moved.path);
    }

    HistoryEntry deleted(const QString& relative, qint64 size = 5'000)
    {
        return entryFor(home.path(relative), size, {});
    }

    HistoryEntry entryFor(const QString& path, qint64 size, const QString& trashedPath)
    {
        PlanItem item = planItem(path, size);
        HistoryEntry entry = HistoryEntry::ofRemoval(item, QStringLiteral("Cleanup"), trashedPath);
        entry.date = QDateTime::currentDateTime().addSecs(-60 * ++m_age);
        return entry;
    }

    // One of each state, newest first: Restore, Trash emptied, Deleted, Restored.
    QList<HistoryEntry> fourStates()
    {
        HistoryEntry restorable = trashed(QStringLiteral("Downloads/report.pdf"));
        HistoryEntry emptied = trashed(QStringLiteral("Library/Caches/old.db"));
        QFile::remove(*emptied.trashedPath);
        HistoryEntry gone = deleted(QStringLiteral("Library/Logs/system.log"));
        HistoryEntry restored = trashed(QStringLiteral("Desktop/notes.txt"));
        restored.restored = true;
        return {restorable, emptied, gone, restored};
    }

    TestDir home;

private:
    int m_age = 0;
};

using HistoryRowTest = HistoryFixture;

// What a row says of an item, from where the item is now.
TEST_F(HistoryRowTest, EachStateFromWhereTheItemIs)
{
    HistoryEntry placeTaken = trashed(QStringLiteral("Documents/old-backup.tar"));
    home.createFile(QStringLiteral("Documents/old-backup.tar"), 3);
    HistoryEntry emptied = trashed(QStringLiteral("Library/Caches/old.db"));
    QFile::remove(*emptied.trashedPath);
    HistoryEntry emptiedAndTaken = trashed(QStringLiteral("Library/Caches/new.db"));
    QFile::remove(*emptiedAndTaken.trashedPath);
    home.createFile(QStringLiteral("Library/Caches/new.db"), 3);
    HistoryEntry restored = trashed(QStringLiteral("Desktop/notes.txt"));
    restored.restored = true;
    const struct {
        const char* name;
        HistoryEntry entry;
        HistoryRow::State state;
        const char* text;
        QString hint;
    } cases[] = {
        {"in the Trash, its place free", trashed(QStringLiteral("Downloads/report.pdf")), HistoryRow::State::Restore,
         "Restore", {}},
        {"in the Trash, its place taken", placeTaken, HistoryRow::State::PlaceTaken, "Place taken",
         QStringLiteral("Something now stands at ~/Documents/old-backup.tar. Move it away to restore.")},
        {"no longer in the Trash", emptied, HistoryRow::State::TrashEmptied, "Trash emptied", {}},
        {"no longer in the Trash, its place taken", emptiedAndTaken, HistoryRow::State::TrashEmptied,
         "Trash emptied", {}},
        {"restored", restored, HistoryRow::State::Restored, "Restored", {}},
        {"deleted", deleted(QStringLiteral("Library/Logs/system.log")), HistoryRow::State::Deleted, "Deleted", {}},
    };
    for (const auto& test : cases) {
        const HistoryRow row = HistoryRow::of(test.entry);
        EXPECT_EQ(row.state, test.state) << test.name;
        EXPECT_EQ(HistoryRow::stateText(row.state), QString::fromUtf8(test.text)) << test.name;
        EXPECT_EQ(row.stateHint, test.hint) << test.name;
    }
}

// The row follows the place: once what took it is moved away, Restore is back.
TEST_F(HistoryRowTest, AFormerPlaceTakenMeanwhileIsNotOffered)
{
    const HistoryEntry entry = trashed(QStringLiteral("Downloads/report.pdf"));
    ASSERT_EQ(HistoryRow::stateOf(entry), HistoryRow::State::Restore);
    const QString newcomer = home.createFile(QStringLiteral("Downloads/report.pdf"), 3);
    EXPECT_EQ(HistoryRow::stateOf(entry), HistoryRow::State::PlaceTaken);
    ASSERT_TRUE(QFile::rename(newcomer, home.path(QStringLiteral("Downloads/report (new).pdf"))));
    EXPECT_EQ(HistoryRow::stateOf(entry), HistoryRow::State::Restore);
}

TEST_F(HistoryRowTest, TextsAndIconOfARow)
{
    const HistoryEntry inTrash = trashed(QStringLiteral("Downloads/report.pdf"), 2'500'000);
    const HistoryRow row = HistoryRow::of(inTrash, inTrash.date.addDays(2));
    EXPECT_EQ(row.name, QStringLiteral("report.pdf"));
    EXPECT_EQ(row.folder, QStringLiteral("~/Downloads"));
    EXPECT_EQ(row.sizeText, formatBytes(2'500'000));
    EXPECT_EQ(row.dateText, relativeDate(inTrash.date, inTrash.date.addDays(2)));
    EXPECT_EQ(row.iconUrl, QUrl::fromLocalFile(*inTrash.trashedPath)); // the item in the Trash

    const HistoryRow gone = HistoryRow::of(deleted(QStringLiteral("Library/Logs/system.log")));
    EXPECT_EQ(gone.iconUrl, QUrl::fromLocalFile(home.path(QStringLiteral("Library/Logs/system.log"))));

    // Put back: the item is in its own place again, no longer in the Trash.
    HistoryEntry restored = trashed(QStringLiteral("Movies/clip.mp4"));
    ASSERT_TRUE(QFile::rename(*restored.trashedPath, restored.originalPath));
    restored.restored = true;
    EXPECT_EQ(HistoryRow::of(restored).iconUrl, QUrl::fromLocalFile(restored.originalPath));
}

// Where the desktop has no icon theme, an item that is still on disk (in the
// Trash, or restored) shows the symbol of its kind; one deleted for good keeps
// the generic file symbol, since the history does not record kinds.
TEST_F(HistoryRowTest, IconsShowTheKindOfWhatIsStillOnDisk)
{
    HistoryEntry restored = trashed(QStringLiteral("Movies/clip.mp4"));
    QFile::rename(*restored.trashedPath, restored.originalPath);
    restored.restored = true;
    const HistoryEntry inTrash = trashed(QStringLiteral("Music/song.mp3"));
    const HistoryEntry gone = deleted(QStringLiteral("Pictures/photo.png"));

    EXPECT_EQ(FileIcon::kindSymbol(HistoryRow::of(restored).iconUrl.toLocalFile()), QStringLiteral("film"));
    EXPECT_EQ(FileIcon::kindSymbol(HistoryRow::of(inTrash).iconUrl.toLocalFile()), QStringLiteral("music.note"));
    EXPECT_EQ(FileIcon::kindSymbol(HistoryRow::of(gone).iconUrl.toLocalFile()), QStringLiteral("doc"));
}

class HistoryViewTest : public HistoryFixture
{
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("history.json")));
    }

    // The screen, once it has read the history (on a worker).
    HistoryView& view()
    {
        if (!m_view) {
            m_view = std::make_unique<HistoryView>(*center, [this] { return now; });
            m_view->resize(1000, 700);
            m_view->show();
            EXPECT_TRUE(QTest::qWaitFor([this] { return center->historyRead(); }, kPatienceMs));
        }
        return *m_view;
    }

    HistoryRowView* row(int index) { return static_cast<HistoryRowView*>(view().list()->rowFor(index)); }

    Pools pools;
    std::unique_ptr<RemovalCenter> center;
    QDateTime now = QDateTime::currentDateTime(); // the screen's clock

private:
    std::unique_ptr<HistoryView> m_view;
};

TEST_F(HistoryViewTest, EmptyHistoryShowsTheHeaderClearAndNothingRemovedYet)
{
    EXPECT_EQ(view().header()->title(), QStringLiteral("History & Undo"));
    EXPECT_EQ(view().header()->subtitle(), defaultSubtitle);
    EXPECT_EQ(view().clearButton()->title(), QStringLiteral("Clear History"));
    EXPECT_EQ(view().clearButton()->symbol(), QStringLiteral("xmark"));
    EXPECT_TRUE(view().emptyText()->isVisible());
    EXPECT_EQ(view().emptyText()->text(), QStringLiteral("Nothing removed yet."));
    EXPECT_FALSE(view().list()->isVisible());
    SheetShots::render(view(), QStringLiteral("history-empty.png"));
}

TEST_F(HistoryViewTest, RowsNewestFirstWithTheirStates)
{
    const QList<HistoryEntry> entries = fourStates();
    center->record(entries);
    ASSERT_EQ(view().list()->count(), 4);
    EXPECT_FALSE(view().emptyText()->isVisible());

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row(i)->row().entry.id, entries[i].id) << i;
    EXPECT_TRUE(row(0)->restoreButton()->isVisible());
    EXPECT_FALSE(row(0)->statePill()->isVisible());
    const struct {
        int index;
        const char* text;
        QColor color;
    } pills[] = {{1, "Trash emptied", Theme::gray()}, {2, "Deleted", Theme::red()}, {3, "Restored", Theme::green()}};
    for (const auto& pill : pills) {
        EXPECT_FALSE(row(pill.index)->restoreButton()->isVisible());
        EXPECT_EQ(row(pill.index)->statePill()->text(), QString::fromUtf8(pill.text));
        EXPECT_EQ(row(pill.index)->statePill()->color(), pill.color);
    }
    EXPECT_EQ(row(2)->modulePill()->text(), QStringLiteral("Cleanup"));
    EXPECT_EQ(row(2)->modulePill()->color(), QColor(147, 197, 253));
}

// A row whose item's place was taken says so in a gray pill, and tells how to get
// Restore back, to the eye and to a screen reader; the next binding offers it again
// once the place is free.
TEST_F(HistoryViewTest, APlaceTakenRowTellsHowToRestore)
{
    const HistoryEntry entry = trashed(QStringLiteral("Documents/old-backup.tar"));
    const QString newcomer = home.createFile(QStringLiteral("Documents/old-backup.tar"), 3);
    center->record({entry});
    ASSERT_EQ(view().list()->count(), 1);
    const QString hint = QStringLiteral("Something now stands at ~/Documents/old-backup.tar. Move it away to restore.");
    EXPECT_FALSE(row(0)->restoreButton()->isVisible());
    EXPECT_EQ(row(0)->statePill()->text(), QStringLiteral("Place taken"));
    EXPECT_EQ(row(0)->statePill()->color(), Theme::gray());
    EXPECT_EQ(row(0)->statePill()->toolTip(), hint);
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(row(0)->statePill());
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->text(QAccessible::Description), hint);

    QFile::remove(newcomer);
    view().hide();
    view().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(0)->restoreButton()->isVisible(); }, kPatienceMs));
    EXPECT_FALSE(row(0)->statePill()->isVisible());
    EXPECT_TRUE(row(0)->statePill()->toolTip().isEmpty());
}

// "9 seconds ago" does not stand still: the rows follow the clock once a minute
// while the screen is in view; hidden (switched away, the window closed to the
// tray) it runs no timer, and it is current again as soon as it is back.
TEST_F(HistoryViewTest, DatesFollowTheClockWhileTheScreenIsInView)
{
    HistoryEntry entry = deleted(QStringLiteral("Downloads/old.zip"));
    entry.date = now.addSecs(-9);
    center->record({entry});
    const auto shownDate = [this] { return row(0)->dateLabel()->text(); };
    EXPECT_EQ(shownDate(), QStringLiteral("9 seconds ago"));
    RelativeTimes* times = view().relativeTimes();
    EXPECT_TRUE(times->isRunning());

    const struct
    {
        qint64 later; // seconds on from the last step
        const char* shown;
    } minutes[] = {{60, "1 minute ago"}, {60, "2 minutes ago"}, {2 * 3600, "2 hours ago"}};
    for (const auto& minute : minutes) {
        now = now.addSecs(minute.later);
        times->tick();
        EXPECT_EQ(shownDate(), QString::fromUtf8(minute.shown));
    }

    view().hide();
    EXPECT_FALSE(times->isRunning());
    now = now.addDays(3);
    view().show();
    EXPECT_TRUE(times->isRunning());
    EXPECT_EQ(shownDate(), QStringLiteral("3 days ago"));
}

// History is live: a row follows its former place and the Trash while the screen is
// in view (every few seconds) and whenever the app becomes active again.
TEST_F(HistoryViewTest, ARowFollowsItsFormerPlaceWhileShown)
{
    const HistoryEntry entry = trashed(QStringLiteral("Downloads/places.sqlite"));
    center->record({entry});
    view().show();
    RelativeTimes* times = view().relativeTimes();
    EXPECT_EQ(times->every(), HistoryView::liveInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(0)->restoreButton()->isVisible(); }, kPatienceMs));

    home.createFile(QStringLiteral("Downloads/places.sqlite"), 1); // made anew by its program
    times->tick();
    EXPECT_FALSE(row(0)->restoreButton()->isVisible());
    EXPECT_EQ(row(0)->statePill()->text(), QStringLiteral("Place taken"));

    QFile::remove(home.path(QStringLiteral("Downloads/places.sqlite")));
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    EXPECT_TRUE(row(0)->restoreButton()->isVisible());
}

TEST_F(HistoryViewTest, RestorePutsTheItemBackAndAFailureShowsInTheSubtitle)
{
    const HistoryEntry entry = trashed(QStringLiteral("Downloads/report.pdf"));
    center->record({entry});

    HistoryEntry unknown = entry;
    unknown.id = QUuid::createUuid();
    view().restore(unknown);
    EXPECT_EQ(view().error(), QStringLiteral("Nothing to restore."));
    EXPECT_EQ(view().header()->subtitle(), QStringLiteral("Nothing to restore."));

    row(0)->restoreButton()->click();
    EXPECT_EQ(view().error(), std::nullopt);
    EXPECT_EQ(view().header()->subtitle(), defaultSubtitle);
    EXPECT_TRUE(existsOnDisk(home.path(QStringLiteral("Downloads/report.pdf"))));
    EXPECT_EQ(row(0)->statePill()->text(), QStringLiteral("Restored"));
    EXPECT_FALSE(row(0)->restoreButton()->isVisible());
}

// From the keyboard, Space or Return on a row restores it.
TEST_F(HistoryViewTest, SpaceOrReturnOnARowRestoresIt)
{
    center->record({trashed(QStringLiteral("Downloads/a.pdf")), trashed(QStringLiteral("Downloads/b.pdf"))});
    LazyRowList* list = view().list();
    list->setFocus();
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    for (const char* name : {"Downloads/a.pdf", "Downloads/b.pdf"})
        EXPECT_TRUE(existsOnDisk(home.path(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(row(0)->statePill()->text(), QStringLiteral("Restored"));
    EXPECT_EQ(row(1)->statePill()->text(), QStringLiteral("Restored"));
}

TEST_F(HistoryViewTest, ClearAsksFirstAndKeepsTheTrash)
{
    const HistoryEntry entry = trashed(QStringLiteral("Downloads/report.pdf"));
    center->record({entry});

    ConfirmDialog* dialog = view().confirmClear();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Clear the history list?"));
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Files stay where they are; only the list is cleared."));
    dialog->cancelButton()->click();
    EXPECT_EQ(center->history().size(), 1);

    dialog = view().confirmClear();
    EXPECT_EQ(dialog->actionButton()->text(), QStringLiteral("Clear"));
    dialog->actionButton()->click();
    EXPECT_TRUE(center->history().isEmpty());
    EXPECT_TRUE(view().emptyText()->isVisible());
    EXPECT_TRUE(existsOnDisk(*entry.trashedPath));
}

// The kit's confirmation, wide enough for its whole title on one line (in the
// window's title bar as in the dialog).
TEST_F(HistoryViewTest, TheClearHistoryButtonOpensTheConfirmationWithItsWholeTitle)
{
    view().clearButton()->click();
    auto* dialog = view().findChild<ConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Clear the history list?"));
    EXPECT_GE(dialog->width(), ConfirmDialog::narrowest);
    const QList<qreal> title = dialog->titleLabel()->lineWidths();
    ASSERT_EQ(title.size(), 1);
    EXPECT_LE(title.first(), dialog->titleLabel()->width());
    EXPECT_EQ(dialog->titleLabel()->height(), dialog->titleLabel()->heightForWidth(100'000));
}

// Drawn offscreen for a look by eye; written to $BRIMSTACK_SHOTS_DIR when set.
TEST_F(HistoryViewTest, RendersTheFourStates)
{
    center->record(fourStates());
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(24, 20, 40));
    backdrop.setPalette(palette);
    backdrop.resize(1040, 700);
    HistoryView onBackdrop(*center, &QDateTime::currentDateTime, &backdrop);
    onBackdrop.resize(backdrop.size());
    const QImage image = SheetShots::render(backdrop, QStringLiteral("history.png"));
    EXPECT_EQ(image.size(), QSize(1040, 700));
}

// The history is read on a worker of the interactive pool, not while the screen is
// built: the screen says it is reading until the worker is through.
TEST_F(HistoryViewTest, TheHistoryIsReadOnAWorkerNotOnTheMainThread)
{
    HistoryFile::save(home.path(QStringLiteral("history.json")), {deleted(QStringLiteral("Library/Logs/system.log"))});
    center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions,
                                             home.path(QStringLiteral("history.json")));
    // Every worker of the pool busy until the gate opens: the read waits its turn.
    WorkerGate gate;
    gate.close();
    pools.interactive().setMaxThreadCount(1);
    QFuture<void> busy = QtConcurrent::run(&pools.interactive(), [&gate] { gate.pass(); });

    HistoryView screen(*center, &QDateTime::currentDateTime);
    screen.resize(1000, 700);
    screen.show();
    QTest::qWait(50);
    EXPECT_FALSE(center->historyRead());
    EXPECT_EQ(screen.emptyText()->text(), QStringLiteral("Reading the history…"));
    EXPECT_FALSE(screen.clearButton()->isEnabled());

    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.list()->count() == 1; }, kPatienceMs));
    EXPECT_FALSE(screen.emptyText()->isVisible());
    EXPECT_TRUE(screen.clearButton()->isEnabled());
    EXPECT_EQ(screen.header()->subtitle(), defaultSubtitle);
    busy.waitForFinished();
}

// A history that cannot be read is no empty history: the screen says why in one line,
// and the file is kept aside before the next removal is saved.
TEST_F(HistoryViewTest, AHistoryThatCannotBeReadSaysSoAndIsKeptAside)
{
    const QString file = home.path(QStringLiteral("history.json"));
    const struct {
        const char* name;
        std::function<void()> make;
        const char* subtitle;
    } cases[] = {
        {"past its limit", [&] { QFile f(file); f.open(QIODevice::WriteOnly); f.resize(64'000'001); },
         "The history can't be read: history.json is larger than 64 MB."},
        {"a link into /proc", [&] { home.createSymlink(QStringLiteral("/proc/self/status"), QStringLiteral("history.json")); },
         "The history can't be read: history.json leads into the kernel's files (/proc or /sys)."},
        {"not a list", [&] { home.createFile(QStringLiteral("history.json"), QByteArrayLiteral("{}")); },
         "The history can't be read: history.json is not a list of removals."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        for (const QString& name : QDir(home.path()).entryList({QStringLiteral("history.json*")}, QDir::AllEntries | QDir::System))
            QFile::remove(home.path(name));
        each.make();
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, file);
        HistoryView screen(*center, &QDateTime::currentDateTime);
        ASSERT_TRUE(QTest::qWaitFor([&] { return center->historyRead(); }, kPatienceMs));
        EXPECT_EQ(screen.header()->subtitle(), QString::fromUtf8(each.subtitle));
        EXPECT_FALSE(screen.emptyText()->isVisible()); // not "Nothing removed yet."

        center->record({deleted(QStringLiteral("Library/Logs/system.log"))});
        EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("history.json.corrupt-*")}, QDir::AllEntries | QDir::System).size(), 1);
        EXPECT_EQ(HistoryFile::load(file).entries.size(), 1);
        EXPECT_EQ(screen.list()->count(), 1);
        EXPECT_TRUE(screen.header()->subtitle().startsWith(
            QStringLiteral("The history could not be read and was kept as history.json.corrupt-")))
            << screen.header()->subtitle().toStdString();
    }
}

// A history that could not be saved says so on the screen until a save succeeds.
TEST_F(HistoryViewTest, AHistoryThatCouldNotBeSavedSaysSo)
{
    home.createFile(QStringLiteral("blocked"), 1);
    center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(QStringLiteral("blocked/history.json")));
    center->record({deleted(QStringLiteral("Library/Logs/system.log"))});
    EXPECT_EQ(view().header()->subtitle(), QStringLiteral("History couldn't be saved: Not a directory."));
}

} // namespace
