/*
 * Checks, for each list on the program's screens, that the context-menu keys on the focused row
 * open that row's menu where rows have one, and nothing where they have none. Each parameter names
 * a builder that fills its list with a few rows and returns the window together with the widget
 * that should take the keyboard. The test focuses that widget, sends Shift+F10 and then a keyboard
 * context-menu event, and closes any popup it sees open. The fixture installs ContextMenuKey as an
 * event filter on the application, so it sees every event before the widget it is meant for.
 */
#include "ShellFixture.h"
#include "devtools/DevCommandSheet.h"
#include "devtools/DevGroupCard.h"
#include "devtools/DevToolsModel.h"
#include "largefiles/LargeFileList.h"
#include "platform/formats/PropertyList.h"
#include "removal/HistoryEntry.h"
#include "removal/HistoryView.h"
#include "removal/ReviewSheet.h"
#include "spacemap/SpaceList.h"
#include "ui/controls/ContextMenuKey.h"
#include "ui/lists/LazyColumn.h"
#include "ui/lists/LazyRowList.h"
#include "uninstaller/AppListPane.h"
#include "uninstaller/UninstallerModel.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// One list of a screen, filled with a few rows, and whether its rows have a menu.
struct ListCase
{
    // Must be a key of the map in build; an unknown name makes at() throw std::out_of_range.
    const char* name;
    // What the test expects: true when a menu must open, false when none may.
    bool hasMenu;
};

// What a case builds: the window it lies in and the widget Tab puts the keyboard on.
struct Built
{
    std::unique_ptr<QWidget> window;
    // Points into window and lives only as long as it; null when a builder finds no widget, which
    // the test rejects.
    QWidget* list = nullptr;
};

class MenuKeyOnListsTest : public ShellFixture, public testing::WithParamInterface<ListCase>
{
protected:
    MenuKeyOnListsTest()
    {
        makeState();
        qApp->installEventFilter(&menuKey);
    }

    // A plain window holding `piece`, so that the keyboard can reach it.
    static Built inWindow(QWidget* piece, QWidget* list)
    {
        // The layout reparents piece to this window, so the window owns it and deletes it.
        auto window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(piece);
        window->resize(900, 600);
        return {std::move(window), list};
    }

    // A 4096-byte file at the relative path, answered with its absolute path.
    QString fileIn(const QString& relative) { return home.createFile(relative, 4096); }

    Built historyRows()
    {
        PlanItem item;
        item.url = QUrl::fromLocalFile(fileIn(QStringLiteral("Downloads/old.zip")));
        item.size = 4096;
        // One recorded removal gives the history view a single row.
        removal->record({HistoryEntry::ofRemoval(item, QStringLiteral("Cleanup"), {})});
        auto* view = new HistoryView(*removal, &QDateTime::currentDateTime);
        return inWindow(view, view->list());
    }

    Built uninstallerApps()
    {
        const QVariantMap info{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.app")},
                               {QStringLiteral("CFBundleName"), QStringLiteral("Example")}};
        home.createFile(QStringLiteral("Applications/Example.app/Contents/Info.plist"),
                        PropertyList::write(info, PropertyList::Format::Xml));
        UninstallerModel& apps = models->apps();
        apps.load();
        // Loading finishes later; this waits until at least one app is listed, and a timeout only
        // fails the check rather than ending the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !apps.apps().isEmpty(); }));
        auto* pane = new AppListPane(apps);
        return inWindow(pane, pane->list());
    }

    Built reviewRows()
    {
        RemovalPlan plan;
        plan.title = QStringLiteral("Junk");
        plan.module = QStringLiteral("Cleanup");
        for (const QString& name : {QStringLiteral("a.log"), QStringLiteral("b.log")}) {
            PlanItem item;
            item.url = QUrl::fromLocalFile(fileIn(QStringLiteral("Library/Logs/") + name));
            item.size = 4096;
            plan.items.append(item);
        }
        // The review sheet is a window of its own, so it is returned as the window directly
        // instead of being wrapped by inWindow.
        auto sheet = std::make_unique<ReviewSheet>(plan, *removal);
        QWidget* list = sheet->list();
        return {std::move(sheet), list};
    }

    Built largeFileRows()
    {
        auto* list = new LargeFileList(Qt::cyan);
        LargeFile file;
        file.url = QUrl::fromLocalFile(fileIn(QStringLiteral("Movies/holiday.mkv")));
        file.size = 60'000'000;
        list->setFiles({file}, file.size);
        return inWindow(list, list);
    }

    Built spaceMapRows()
    {
        auto* list = new SpaceList;
        SpaceItem folder;
        folder.url = QUrl::fromLocalFile(home.createDir(QStringLiteral("Projects")));
        folder.size = 8192;
        folder.isDir = true;
        list->setItems({folder});
        return inWindow(list, list);
    }

    Built commandPreviewLines()
    {
        DevCommand command;
        command.title = QStringLiteral("Clean up Homebrew");
        command.preview = {QStringLiteral("Removing: /cache/a.tar.gz"), QStringLiteral("Removing: /cache/b.tar.gz")};
        command.exe = QStringLiteral("/usr/bin/true");
        // The runner returns a default Result without running anything; the preview list shows
        // only command.preview.
        auto sheet = std::make_unique<DevCommandSheet>(pools, command, [](const QString&, const QStringList&, double) {
            return DevProc::Result();
        });
        QWidget* list = sheet->previewList();
        return {std::move(sheet), list};
    }

    Built developerGroupRows()
    {
        // Kept as a fixture member so the model given to the card lives as long as the fixture
        // does.
        devTools = models->newDevTools();
        DevGroup group;
        group.id = QStringLiteral("caches");
        group.section = DevSection::caches;
        group.title = QStringLiteral("Package caches");
        group.expanded = true;
        DevEntry entry;
        entry.url = QUrl::fromLocalFile(home.createDir(QStringLiteral(".npm/_cacache")));
        entry.title = QStringLiteral("npm");
        entry.size = 4096;
        group.entries = {entry};
        auto* card = new DevGroupCard(*devTools, group);
        Built built = inWindow(card, nullptr);
        // The window is shown before the rows are filled; if rowAt(0) is still null, built.list
        // stays null and the test stops at its null check.
        built.window->show();
        card->rows()->fillVisible();
        // The keyboard lands on a row's first control; the rows themselves take none.
        QWidget* row = card->rows()->rowAt(0);
        // The first child that takes Tab focus stands for the row, since the rows themselves take
        // no focus.
        for (QWidget* control : row ? row->findChildren<QWidget*>() : QList<QWidget*>()) {
            if (control->focusPolicy() & Qt::TabFocus) {
                built.list = control;
                break;
            }
        }
        return built;
    }

    Built build(const QString& name)
    {
        // Builders are keyed by the case name, so each call makes only the list its case asks for.
        const std::map<QString, std::function<Built()>> builders{
            {QStringLiteral("HistoryRows"), [this] { return historyRows(); }},
            {QStringLiteral("UninstallerApps"), [this] { return uninstallerApps(); }},
            {QStringLiteral("ReviewRows"), [this] { return reviewRows(); }},
            {QStringLiteral("LargeFileRows"), [this] { return largeFileRows(); }},
            {QStringLiteral("SpaceMapRows"), [this] { return spaceMapRows(); }},
            {QStringLiteral("CommandPreviewLines"), [this] { return commandPreviewLines(); }},
            {QStringLiteral("DeveloperGroupRows"), [this] { return developerGroupRows(); }},
        };
        return builders.at(name)();
    }

    ContextMenuKey menuKey;
    std::unique_ptr<DevToolsModel> devTools;
};

// Shift+F10 on the row the keyboard is on opens that row's menu, or nothing
// where rows have none; either way the program lives on.
TEST_P(MenuKeyOnListsTest, ShiftF10OnARowOpensItsMenuOrNothing)
{
    const ListCase& listCase = GetParam();
    Built built = build(QString::fromLatin1(listCase.name));
    ASSERT_NE(built.list, nullptr);
    built.window->show();
    // Key events go to the focus widget of the active window, so the window must be active before
    // focus is set.
    QApplication::setActiveWindow(built.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.window.get()));
    built.list->setFocus(Qt::TabFocusReason);
    // A LazyRowList gets row 0 made current, so the key acts on a real row; other widgets are used
    // as they are.
    if (auto* list = qobject_cast<LazyRowList*>(built.list)) {
        ASSERT_GT(list->count(), 0);
        list->setCurrentIndex(0);
    }
    // Without this the key below could land on some other widget and the expectation would test
    // nothing.
    ASSERT_EQ(QApplication::focusWidget(), built.list);

    // A menu runs a loop of its own or pops up and returns: either way it is
    // seen open once the events run, and closed.
    bool opened = false;
    // Records and closes any open popup menu, so a menu that runs its own loop cannot block the
    // test.
    const auto closeMenu = [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            menu->close();
        }
    };
    // The zero timer fires inside a menu's own loop if it blocks; the direct call after
    // processEvents catches a menu that popped up and returned.
    QTimer::singleShot(0, closeMenu);
    QTest::keyClick(built.list, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    closeMenu();
    EXPECT_EQ(opened, listCase.hasMenu);

    // The menu key itself comes as a context-menu event from the keyboard.
    opened = false;
    QTimer::singleShot(0, closeMenu);
    const QPoint middle = built.list->rect().center();
    // A keyboard-reason event at the widget's centre, given in both local and global coordinates.
    QContextMenuEvent fromMenuKey(QContextMenuEvent::Keyboard, middle, built.list->mapToGlobal(middle));
    QApplication::sendEvent(built.list, &fromMenuKey);
    QCoreApplication::processEvents();
    closeMenu();
    EXPECT_EQ(opened, listCase.hasMenu);
}

// Each test is named after its list; only ReviewRows, LargeFileRows and SpaceMapRows expect a
// menu.
INSTANTIATE_TEST_SUITE_P(EveryList, MenuKeyOnListsTest,
                         testing::Values(ListCase{"HistoryRows", false}, ListCase{"UninstallerApps", false},
                                         ListCase{"ReviewRows", true}, ListCase{"LargeFileRows", true},
                                         ListCase{"SpaceMapRows", true}, ListCase{"CommandPreviewLines", false},
                                         ListCase{"DeveloperGroupRows", false}),
                         [](const testing::TestParamInfo<ListCase>& each) { return std::string(each.param.name); });

} // namespace
