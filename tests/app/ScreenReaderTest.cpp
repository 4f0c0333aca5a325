#include "ShellFixture.h"
#include "app/ContentView.h"
#include "app/TrayIcon.h"
#include "hardware/HardwareView.h"
#include "monitor/Meter.h"
#include "performance/PerformanceView.h"
#include "photos/PhotoFixture.h"
#include "platform/formats/PropertyList.h"
#include "removal/HistoryEntry.h"
#include "uninstaller/UninstallerModel.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/controls/PushButton.h"
#include "ui/stage/StageHost.h"
#include "support/QtPrinters.h"
#include "support/ScreenReader.h"
#include "support/SystemRoot.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using ScreenReader::Node;

// Roles a reader reads out by name; the others only hold or frame what it reads.
// A scroll bar is read by what it scrolls.
bool isRead(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Window:
    case QAccessible::Application:
    case QAccessible::Grouping:
    case QAccessible::Pane:
    case QAccessible::List:
    case QAccessible::Separator:
        return false;
    default:
        return true;
    }
}

bool isButton(QAccessible::Role role)
{
    return role == QAccessible::PushButton || role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
}

bool isList(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

QString describe(const Node& node)
{
    return QStringLiteral("%1 (role %2)")
        .arg(node.object ? QString::fromLatin1(node.object->metaObject()->className()) : QStringLiteral("node"))
        .arg(int(node.role), 0, 16);
}

// What is wrong with `window` as it is read: a text it draws that is the name or
// the value of no node; a node read out without a name; a list, table or grid
// without a name; a node that names another parent; two buttons or two check
// boxes read alike, which a reader moving by button or box cannot tell apart; a
// filler the keyboard reaches.
QStringList readingFaults(QWidget* window)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    QCoreApplication::processEvents();
    QStringList faults;
    for (const ScreenReader::Drawn& text : ScreenReader::unreadTexts(window))
        faults.append(QStringLiteral("nothing reads \"%1\" drawn at %2,%3").arg(text.text).arg(text.at.x()).arg(text.at.y()));
    QSet<QString> buttons;
    QSet<QString> checks;
    for (const Node& node : ScreenReader::read(window)) {
        if ((isRead(node.role) || isList(node.role)) && node.name.trimmed().isEmpty())
            faults.append(describe(node) + QStringLiteral(" is read without a name"));
        if (node.strayed)
            faults.append(describe(node) + QStringLiteral(" names another parent"));
        if (node.name.isEmpty())
            continue;
        if (isButton(node.role)) {
            if (buttons.contains(node.name))
                faults.append(QStringLiteral("two buttons read \"%1\"").arg(node.name));
            buttons.insert(node.name);
        } else if (node.role == QAccessible::CheckBox) {
            if (checks.contains(node.name))
                faults.append(QStringLiteral("two check boxes read \"%1\"").arg(node.name));
            checks.insert(node.name);
        }
    }
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) || widget->window() != window)
            continue;
        if (QAccessible::queryAccessibleInterface(widget)->role() == QAccessible::Client)
            faults.append(QStringLiteral("the keyboard reaches %1, read as a filler")
                              .arg(QString::fromLatin1(widget->metaObject()->className())));
    }
    return faults;
}

// One module's screen and the phases the fixtures take it through.
struct ScreenCase
{
    Module::Case module;
    QStringList phases;
    // Check boxes a reader hears by these names on the way: a row is named by
    // its title (a file's name), never by its size or its folder.
    QStringList checks = {};
    // Buttons it hears by these names: one made per item names its item.
    QStringList buttons = {};
};

void PrintTo(const ScreenCase& screen, std::ostream* os)
{
    *os << Module(screen.module).rawValue().toStdString();
}

class ScreenReaderTest : public ShellFixture, public testing::WithParamInterface<ScreenCase>
{
protected:
    ScreenReaderTest()
    {
        fillHome();
        makeState();
        view = std::make_unique<ContentView>(*context);
        view->resize(1280, 880);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // What each module finds: junk with three logs of one name in three folders,
    // a large file, two copies of a file, two look-alike photos, a project's
    // build folder, a Chromium and a Firefox profile, a login entry, an installed
    // app, removals in the history that can be undone, three of one name.
    void fillHome()
    {
        home.createFile(QStringLiteral("Library/Caches/com.example.browser/cache.db"), 420'000);
        home.createFile(QStringLiteral("Library/Logs/install.log"), 12'000);
        for (const QString& app : sameNamedLogApps)
            home.createFile(QStringLiteral(".local/state/%1/install.log").arg(app), 8'000);
        sysroot.createDir(QStringLiteral("proc/1/fd")); // no process holds them open
        home.createFile(QStringLiteral(".cache/thumbnails/normal/a.png"), 96'000);
        allocate(home.createFile(QStringLiteral("Movies/holiday.mkv")), 150'000'000);
        const QByteArray copy(600'000, 'd');
        home.createFile(QStringLiteral("Downloads/report.pdf"), copy);
        home.createFile(QStringLiteral("Downloads/report (1).pdf"), copy);
        const QImage beach = PhotoFixture::picture(640, 480);
        home.createFile(QStringLiteral("Pictures/beach.jpg"), PhotoFixture::jpeg(beach, 95));
        home.createFile(QStringLiteral("Pictures/beach copy.jpg"), PhotoFixture::jpeg(beach, 60));
        home.createFile(QStringLiteral("Projects/web/package.json"), 10);
        home.createFile(QStringLiteral("Projects/web/node_modules/left-pad/index.js"), 40'000);
        home.createFile(QStringLiteral(".config/chromium/Default/History"), 4096);
        home.createFile(QStringLiteral(".config/chromium/Default/Network/Cookies"), 4096);
        home.createFile(QStringLiteral(".cache/chromium/Default/Cache/Cache_Data/data_0"), 8192);
        home.createFile(QStringLiteral(".mozilla/firefox/profiles.ini"),
                        QByteArray("[Profile0]\nName=default-release\nIsRelative=1\nPath=ab12.default-release\n"));
        for (const char* file : {"places.sqlite", "cookies.sqlite", "formhistory.sqlite", "sessionstore.jsonlz4"})
            home.createFile(QStringLiteral(".mozilla/firefox/ab12.default-release/") + QLatin1String(file), 4096);
        home.createFile(QStringLiteral(".cache/mozilla/firefox/ab12.default-release/cache2/entries/A1"), 8192);
        home.createFile(QStringLiteral(".config/autostart/tray.desktop"),
                        QByteArray("[Desktop Entry]\nType=Application\nName=Tray\nExec=/opt/tray/gone\n"));
        const QVariantMap info{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.app")},
                               {QStringLiteral("CFBundleName"), QStringLiteral("Example")}};
        home.createFile(QStringLiteral("Applications/Example.app/Contents/Info.plist"),
                        PropertyList::write(info, PropertyList::Format::Xml));
        QList<HistoryEntry> removals{trashedEntry(QStringLiteral("Downloads/old.zip"), QStringLiteral("old.zip"))};
        for (const QString& app : sameNamedLogApps) {
            removals.append(trashedEntry(QStringLiteral(".local/state/%1-old/install.log").arg(app),
                                         QStringLiteral("install.%1.log").arg(app)));
        }
        removal->record(removals);
    }

    // A file at `path` removed to the Trash, where it lies as `trashedName`.
    HistoryEntry trashedEntry(const QString& path, const QString& trashedName)
    {
        PlanItem removed;
        removed.url = QUrl::fromLocalFile(home.path(path));
        removed.size = 4096;
        const QString trashed = home.createFile(QStringLiteral(".local/share/Trash/files/") + trashedName, 4096);
        return HistoryEntry::ofRemoval(removed, QStringLiteral("Cleanup"), trashed);
    }

    SystemRoot sysroot;
    const QStringList sameNamedLogApps{QStringLiteral("appA"), QStringLiteral("appB"), QStringLiteral("appC")};

    // Blocks taken without writing them: a large file costs the test no time.
    static void allocate(const QString& path, qint64 bytes)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0);
        ::close(fd);
    }

    StageHost* host() const { return qobject_cast<StageHost*>(view->screen()); }

    static QString stepName(StageHost::Step step)
    {
        switch (step) {
        case StageHost::Step::intro: return QStringLiteral("intro");
        case StageHost::Step::scanning: return QStringLiteral("scanning");
        case StageHost::Step::results: return QStringLiteral("results");
        case StageHost::Step::done: return QStringLiteral("done");
        case StageHost::Step::none: break;
        }
        return QStringLiteral("shown");
    }

    // A window as it is read: every text it draws is the name or the value of a
    // node; every node a reader reads out has a name; nothing the keyboard can
    // reach is a mere filler.
    void check(QWidget* window, const QString& phase)
    {
        phases.append(phase);
        const std::string where = Module(GetParam().module).rawValue().toStdString() + " " + phase.toStdString();
        for (const QString& fault : readingFaults(window))
            ADD_FAILURE() << where << ": " << fault.toStdString();
        for (const Node& node : ScreenReader::read(window)) {
            if (node.role == QAccessible::CheckBox)
                checkNames.insert(node.name);
            if (isButton(node.role))
                buttonNames.insert(node.name);
        }
    }

    static ActionCircle* enabledCircle(QWidget* in)
    {
        if (!in)
            return nullptr;
        for (ActionCircle* circle : in->findChildren<ActionCircle*>()) {
            if (circle->isVisible() && circle->isEnabled())
                return circle;
        }
        return nullptr;
    }

    static CheckBox* firstUnticked(QWidget* in)
    {
        for (CheckBox* box : in->findChildren<CheckBox*>()) {
            if (box->isVisible() && box->isEnabled() && !box->isOn())
                return box;
        }
        return nullptr;
    }

    // The window a removal opens over the screen: the review sheet or a question.
    QDialog* openDialog() const
    {
        if (view->sheet() && view->sheet()->isVisible())
            return view->sheet();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<ConfirmDialog*>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Confirms what the dialog asks: its action, or the review's Remove.
    static void confirm(QDialog* dialog)
    {
        if (auto* question = qobject_cast<ConfirmDialog*>(dialog)) {
            question->actionButton()->click();
            return;
        }
        for (PushButton* button : dialog->findChildren<PushButton*>()) {
            if (button->isDefault())
                button->click();
        }
    }

    // A screen without stages reads what it shows in the background once shown:
    // it is read when every first reading is in, as a staged screen is once its
    // scan has ended, and not while a late one changes a text under the reader.
    void waitUntilShown()
    {
        if (auto* hardware = qobject_cast<HardwareView*>(view->screen())) {
            const HardwareModel& model = hardware->model();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return model.mac() && model.storage() && model.devices() && model.batteryLoaded(); }, kPatienceMs));
        } else if (auto* performance = qobject_cast<PerformanceView*>(view->screen())) {
            ASSERT_TRUE(waitFor(performance->model().programsChecked()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !performance->model().processes().isEmpty(); }, kPatienceMs));
        } else if (GetParam().module == Module::uninstaller) {
            const UninstallerModel& apps = models->apps();
            ASSERT_TRUE(QTest::qWaitFor([&] { return apps.loaded() && !apps.listing(); }, kPatienceMs));
        }
        settle();
    }

    // Opens every folded group of the results (a screen may make its cards anew
    // for each), so that the rows in them are read too.
    static void expandEveryGroup(StageHost* screen)
    {
        constexpr int mostGroups = 24;
        for (int opened = 0; opened < mostGroups && screen->stage(); ++opened) {
            const QList<IconButton*> buttons = screen->stage()->findChildren<IconButton*>();
            const auto folded = std::find_if(buttons.begin(), buttons.end(), [](const IconButton* button) {
                return button->isVisible() && button->isEnabled() && button->symbol() == QLatin1String("chevron.down");
            });
            if (folded == buttons.end())
                return;
            (*folded)->click();
            settle();
        }
    }

    // From the landing screen to the results, by the round button, and on to the
    // review and what follows it, by the bottom bar's.
    void walkPhases()
    {
        StageHost* screen = host();
        if (!screen) {
            ASSERT_NO_FATAL_FAILURE(waitUntilShown());
        }
        check(view.get(), screen ? stepName(screen->step()) : QStringLiteral("shown"));
        if (!screen)
            return;
        if (ActionCircle* start = enabledCircle(screen->stage()); start && screen->step() == StageHost::Step::intro) {
            start->click();
            if (screen->step() == StageHost::Step::scanning)
                check(view.get(), QStringLiteral("scanning"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen->step() != StageHost::Step::scanning; }, kPatienceMs));
            settle();
            expandEveryGroup(screen);
            check(view.get(), stepName(screen->step()));
        }
        const auto bar = [screen] { return screen->stage() ? screen->stage()->findChild<BottomBar*>() : nullptr; };
        if (screen->step() != StageHost::Step::results || !bar())
            return;
        // Nothing picked for the user: the first item offered is picked by hand
        // (a screen may make its results anew for it).
        if (CheckBox* box = firstUnticked(screen->stage()); box && !bar()->actionCircle()->isEnabled()) {
            box->click();
            settle();
        }
        if (!bar() || !bar()->actionCircle()->isEnabled())
            return;
        bar()->actionCircle()->click();
        if (!QTest::qWaitFor([&] { return openDialog() != nullptr; }, kPatienceMs))
            return;
        QDialog* dialog = openDialog();
        check(dialog, QStringLiteral("review"));
        confirm(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openDialog() && !removal->working(); }, kPatienceMs));
        if (!GetParam().phases.contains(QStringLiteral("done")))
            return; // a removal that leaves results to show stays on them
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->step() == StageHost::Step::done; }, kPatienceMs));
        settle();
        check(view.get(), QStringLiteral("done"));
    }

    std::unique_ptr<ContentView> view;
    QStringList phases;
    QSet<QString> checkNames;
    QSet<QString> buttonNames;
};

// Every module's screen, in each phase the fixtures reach, with the sidebar
// beside it: what it shows is what a screen reader reads.
TEST_P(ScreenReaderTest, ReadsEveryTextAndControlOfEachPhase)
{
    state->setModule(GetParam().module);
    settle();
    walkPhases();
    EXPECT_EQ(phases, GetParam().phases);
    for (const QString& name : GetParam().checks)
        EXPECT_TRUE(checkNames.contains(name)) << "no check box reads \"" << name.toStdString() << "\"";
    for (const QString& name : GetParam().buttons)
        EXPECT_TRUE(buttonNames.contains(name)) << "no button reads \"" << name.toStdString() << "\"";
}

const QString intro = QStringLiteral("intro");
const QString scanning = QStringLiteral("scanning");
const QString results = QStringLiteral("results");
const QString review = QStringLiteral("review");
const QString done = QStringLiteral("done");
const QString shown = QStringLiteral("shown");

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenReaderTest,
    testing::Values(ScreenCase{Module::smartScan,
                               {intro, scanning, results, review, done},
                               {QStringLiteral("install.log (~/.local/state/appA)")},
                               {QStringLiteral("Review Junk"), QStringLiteral("Review Large files"),
                                QStringLiteral("Review Startup items"), QStringLiteral("Review System")}},
                    ScreenCase{Module::cleanup, {intro, scanning, results, review, done},
                               {QStringLiteral("Log Files"), QStringLiteral("install.log (~/.local/state/appA)")},
                               {QStringLiteral("Collapse Log Files"),
                                QStringLiteral("Show install.log (~/.local/state/appA) in Folder")}},
                    ScreenCase{Module::largeFiles, {intro, scanning, results, review},
                               {QStringLiteral("Select all"), QStringLiteral("holiday.mkv")}},
                    ScreenCase{Module::dozozEdor, {intro, results}},
                    ScreenCase{Module::duplicates, {intro, scanning, results, review},
                               {QStringLiteral("~/Downloads/report (1).pdf"), QStringLiteral("report (1).pdf")}},
                    ScreenCase{Module::similarPhotos, {intro, scanning, results, review}, {QStringLiteral("beach copy.jpg")}},
                    ScreenCase{Module::devtools, {intro, scanning, results, review}, {QStringLiteral("node_modules")}},
                    ScreenCase{Module::privacy, {intro, scanning, results, review},
                               {QStringLiteral("Chromium: Cookies"), QStringLiteral("Firefox: Cookies")}},
                    ScreenCase{Module::startup, {intro, scanning, results}},
                    ScreenCase{Module::uninstaller, {shown}},
                    ScreenCase{Module::updater, {intro, scanning, results}},
                    ScreenCase{Module::performance, {shown}}, ScreenCase{Module::hardware, {shown}},
                    ScreenCase{Module::history, {shown}, {},
                               {QStringLiteral("Restore old.zip"),
                                QStringLiteral("Restore install.log (~/.local/state/appA-old)")}}, ScreenCase{Module::settings, {shown}}),
    [](const testing::TestParamInfo<ScreenCase>& screen) { return Module(screen.param.module).rawValue().toStdString(); });

using ReaderTest = ShellFixture;

const Node* nodeNamed(const QList<Node>& nodes, QAccessible::Role role, const QString& name)
{
    for (const Node& node : nodes) {
        if (node.role == role && node.name == name)
            return &node;
    }
    return nullptr;
}

// The tray's panel, opened from the tray: a window of the application, as the
// main window is, whose figures read as labelled values, whose history says
// what it shows and whose buttons are named.
TEST_F(ReaderTest, TheTrayPanelIsAWindowOfTheApplication)
{
    TrayIcon tray(*monitor, Qt::white);
    tray.togglePanel();
    MenuBarView* panel = tray.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    ASSERT_TRUE(panel->windowFlags().testFlag(Qt::Popup));

    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(panel);
    EXPECT_EQ(application->role(), QAccessible::Application);
    EXPECT_GE(application->indexOfChild(window), 0);
    EXPECT_EQ(window->parent(), application);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Brimstack"));
    for (const QString& fault : readingFaults(panel))
        ADD_FAILURE() << fault.toStdString();

    const QList<Node> nodes = ScreenReader::read(panel);
    const QList<Meter*> meters = panel->findChildren<Meter*>();
    ASSERT_EQ(meters.size(), 3);
    for (const Meter* meter : meters) {
        const Node* figure = ScreenReader::nodeOf(nodes, meter);
        ASSERT_TRUE(figure) << meter->title().toStdString();
        EXPECT_EQ(figure->role, QAccessible::ProgressBar);
        EXPECT_EQ(figure->name, meter->title());
        EXPECT_TRUE(figure->value.startsWith(meter->text())) << figure->value.toStdString();
        EXPECT_EQ(figure->description, figure->value) << "what a reader over AT-SPI gets of the value";
        EXPECT_FALSE(meter->text().isEmpty());
    }
    EXPECT_TRUE(nodeNamed(nodes, QAccessible::Graphic, QStringLiteral("CPU, last 80 seconds")));
    EXPECT_TRUE(nodeNamed(nodes, QAccessible::PushButton, QStringLiteral("Open Brimstack")));
    EXPECT_TRUE(nodeNamed(nodes, QAccessible::PushButton, QStringLiteral("Quit")));
    const Node* open = nodeNamed(nodes, QAccessible::PushButton, QStringLiteral("Open Brimstack"));
    ASSERT_TRUE(open);
    EXPECT_EQ(panel->focusWidget(), open->object) << "the keyboard is on it as the panel opens";

    // Closed, it is gone from the application.
    panel->close();
    settle();
    for (int i = 0; i < application->childCount(); ++i)
        EXPECT_FALSE(qobject_cast<MenuBarView*>(application->child(i)->object()));
}

// A symbol that says something is read: the lock beside a task that asks for
// the administrator's password, as its tooltip says.
TEST_F(ReaderTest, TheLockBesideATaskThatAsksForThePasswordIsRead)
{
    makeState().setModule(Module::performance);
    ContentView view(*context);
    view.resize(1280, 880);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    QWidget* freeUpRam = view.findChild<QWidget*>(QStringLiteral("ram"));
    ASSERT_TRUE(freeUpRam);
    const QWidget* lock = freeUpRam->findChild<QWidget*>(QStringLiteral("lock"));
    ASSERT_TRUE(lock && lock->isVisible());
    const QList<Node> tree = ScreenReader::read(&view);
    const Node* read = ScreenReader::nodeOf(tree, lock);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role, QAccessible::Graphic);
    EXPECT_EQ(read->name, QStringLiteral("Asks for your password"));
}

} // namespace
