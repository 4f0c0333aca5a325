/*
 * Checks what the kit's widgets tell assistive technology through Qt's accessibility interfaces:
 * role, name, description, state, value, children, and the events sent when these change. reading
 * fetches a widget's QAccessibleInterface, and nameOf returns its Name text. Row lays pieces side
 * by side in a shown widget, so a button or check box can take its name and description from the
 * texts beside it. HeardEvents::Listener records the update events sent while it lives, and
 * FocusWindow opens a window for keyboard-focus tests. Names are expected to follow the visible
 * text, the item that a row or card gives through AccessibleKit, and the place of items that share
 * a name.
 */
#include "ui/charts/DonutChart.h"
#include "ui/charts/FillBar.h"
#include "ui/charts/LineChart.h"
#include "ui/charts/RingGauge.h"
#include "ui/charts/RingStat.h"
#include "ui/charts/Sparkline.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/ActionCircle.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/FilterMenu.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/TextButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/lists/GroupCardHeader.h"
#include "ui/lists/LazyColumn.h"
#include "ui/lists/LazyRowList.h"
#include "ui/lists/TileGrid.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"

#include "support/FocusWindow.h"
#include "support/HeardEvents.h"
#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QAccessibleValueInterface>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using HeardEvents::Listener;

// Qt creates the interface on the first query and caches it, so later calls for the same widget
// see the same reading.
QAccessibleInterface* reading(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget* widget)
{
    return reading(widget)->text(QAccessible::Name);
}

// A row of the kit's pieces, shown, as a screen lays them out side by side.
class Row
{
public:
    Row()
    {
        // Boxes::row gives m_row the layout that add later reaches through m_row.layout(), so it
        // must run before any piece is added.
        Boxes::row(&m_row, 8);
        m_row.resize(600, 40);
    }
    template<class Piece>
    Piece* add(Piece* piece)
    {
        // addWidget reparents the piece to m_row, which then owns it and deletes it along with the
        // row.
        m_row.layout()->addWidget(piece);
        return piece;
    }
    QWidget* show()
    {
        // Shown before reading, because several names here are drawn from the visible texts around
        // a piece.
        m_row.show();
        return &m_row;
    }

private:
    QWidget m_row;
};

using AccessibilityTest = KitTest;

TEST_F(AccessibilityTest, ATextReadsWholeAndTellsWhenItChanges)
{
    TextLabel label;
    // The two coloured runs join into one name, with no break between them.
    label.setRuns({{QStringLiteral("Clear out "), Qt::green}, {QStringLiteral("the junk you never see"), QColor()}});
    label.setLineLimit(1);
    label.resize(60, 20); // far too narrow: cut with an ellipsis on screen
    label.show();
    EXPECT_EQ(reading(&label)->role(), QAccessible::StaticText);
    // The full text is read, not the ellipsed text drawn on screen.
    EXPECT_EQ(nameOf(&label), QStringLiteral("Clear out the junk you never see"));

    Listener listener;
    // The same text twice, then a colour change: only the first call changes the name, so exactly
    // one NameChanged is sent.
    label.setText(QStringLiteral("Scanning…"));
    label.setText(QStringLiteral("Scanning…"));
    label.setColor(Qt::red);
    EXPECT_EQ(listener.of(QAccessible::NameChanged, &label).size(), 1);
    EXPECT_EQ(nameOf(&label), QStringLiteral("Scanning…"));

    // An empty text drops the role from StaticText to Client.
    label.setText({});
    EXPECT_EQ(reading(&label)->role(), QAccessible::Client) << "an empty label is only a place in the layout";
}

// A test that listens takes nothing from the handler that was there before it
// (the bridge to the desktop's screen reader).
TEST_F(AccessibilityTest, ATestThatListensHandsEveryEventOn)
{
    // Static, so that the lambda can append to it without capturing and still convert to a plain
    // update handler.
    static QList<QAccessible::Event> handedOn;
    const auto bridge = [](QAccessibleEvent* event) { handedOn.append(event->type()); };
    // installUpdateHandler returns the handler it replaced; this one is restored at the end.
    const QAccessible::UpdateHandler qts = QAccessible::installUpdateHandler(bridge);
    TextLabel label(QStringLiteral("Scan"), QFont());
    label.show();
    {
        // While the listener lives it hears events itself, but the bridge installed above must
        // still receive NameChanged.
        Listener listener;
        label.setText(QStringLiteral("Scanning…"));
        EXPECT_EQ(listener.of(QAccessible::NameChanged, &label).size(), 1);
    }
    EXPECT_TRUE(handedOn.contains(QAccessible::NameChanged));
    // Putting Qt's handler back returns the bridge, which shows that the ended listener restored
    // the handler it found.
    EXPECT_EQ(QAccessible::installUpdateHandler(qts), bridge);
}

// Each button is named as the user sees it: no "&" is taken for a mnemonic mark.
TEST_F(AccessibilityTest, ButtonsReadAsTheUserSeesThem)
{
    // Each case builds one widget and gives a label for failure messages, the role expected and
    // the name expected.
    struct Case
    {
        const char* what;
        std::function<QWidget*()> make;
        QAccessible::Role role;
        QString name;
    };
    // A chevron with no help text is named Expand; an ActionCircle joins title and subtitle with a
    // comma; a Chip reads as a radio button; a FilterMenu reads as a menu button.
    const QList<Case> cases = {
        {"glass button", [] { return new GlassButton(QStringLiteral("Logs & Caches"), QStringLiteral("trash")); },
         QAccessible::PushButton, QStringLiteral("Logs & Caches")},
        {"icon-only button", [] { return new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder")); },
         QAccessible::PushButton, QStringLiteral("Show in Folder")},
        {"chevron without help", [] { return new IconButton(QStringLiteral("chevron.down"), {}); },
         QAccessible::PushButton, QStringLiteral("Expand")},
        {"round action button",
         [] { return new ActionCircle(QStringLiteral("Review"), QStringLiteral("508 KB"), Qt::green, false, 84); },
         QAccessible::PushButton, QStringLiteral("Review, 508 KB")},
        {"round button without subtitle",
         [] { return new ActionCircle(QStringLiteral("Scan"), std::nullopt, Qt::green, false, 100); },
         QAccessible::PushButton, QStringLiteral("Scan")},
        {"chip", [] { return new Chip(QStringLiteral("Move to Trash"), Qt::white); }, QAccessible::RadioButton,
         QStringLiteral("Move to Trash")},
        {"text button", [] { return new TextButton(QStringLiteral("Copy list"), QFont(), Qt::white); },
         QAccessible::PushButton, QStringLiteral("Copy list")},
        {"push button", [] { return new PushButton(QStringLiteral("Remove 3 items · 1 MB")); },
         QAccessible::PushButton, QStringLiteral("Remove 3 items · 1 MB")},
        {"menu button",
         [] {
             auto* menu = new FilterMenu(QStringLiteral("line.3.horizontal.decrease"), {{QStringLiteral("Size"), 0}});
             // The label, not the symbol name, becomes the menu button's name.
             menu->setLabel(QStringLiteral("Size"));
             return menu;
         },
         QAccessible::ButtonMenu, QStringLiteral("Size")},
    };
    for (const Case& c : cases) {
        // Each button has no parent, so unique_ptr deletes it at the end of its iteration.
        std::unique_ptr<QWidget> button(c.make());
        EXPECT_EQ(reading(button.get())->role(), c.role) << c.what;
        EXPECT_EQ(nameOf(button.get()), c.name) << c.what;
        // Every kind of button offers the press action that a reader can trigger.
        EXPECT_TRUE(reading(button.get())->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << c.what;
    }
}

TEST_F(AccessibilityTest, ButtonStatesFollowWhatTheyShow)
{
    Chip chip(QStringLiteral("Delete now"), Qt::white);
    // A chip is checkable, and its checked state follows setSelected.
    EXPECT_TRUE(reading(&chip)->state().checkable);
    EXPECT_FALSE(reading(&chip)->state().checked);
    chip.setSelected(true);
    EXPECT_TRUE(reading(&chip)->state().checked);

    IconButton chevron(QStringLiteral("chevron.down"), {});
    EXPECT_TRUE(reading(&chevron)->state().collapsed);
    // Swapping chevron.down for chevron.up turns collapsed into expanded and the name Expand into
    // Collapse.
    chevron.setSymbol(QStringLiteral("chevron.up"));
    EXPECT_TRUE(reading(&chevron)->state().expanded);
    EXPECT_EQ(nameOf(&chevron), QStringLiteral("Collapse"));

    QDialog dialog;
    auto* cancel = new PushButton(QStringLiteral("Cancel"));
    cancel->setParent(&dialog);
    cancel->setDefault(true);
    // Cancel reads as the default button once setDefault is called inside a dialog.
    EXPECT_TRUE(reading(cancel)->state().defaultButton);
}

// What a screen shows beside a button describes it: the row it acts on, or the
// reason it is disabled.
TEST_F(AccessibilityTest, AButtonIsDescribedByWhatItActsOnOrWhyItIsDisabled)
{
    Row file;
    file.add(TextLabel::oneLine(QStringLiteral("cache.db"), QFont()));
    file.add(TextLabel::oneLine(QStringLiteral("420 KB"), QFont()));
    IconButton* reveal = file.add(new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder")));
    file.show();
    // The description joins the row's other texts with a comma, in the order they appear.
    EXPECT_EQ(reading(reveal)->text(QAccessible::Description), QStringLiteral("cache.db, 420 KB"));

    Row tool;
    tool.add(TextLabel::oneLine(QStringLiteral("System Information"), QFont()));
    tool.add(TextLabel::oneLine(QStringLiteral("No report viewer installed"), QFont()));
    GlassButton* open = tool.add(new GlassButton(QStringLiteral("Open")));
    // Disabled: the name stays Open, and the neighbouring reason appears in the description.
    open->setEnabled(false);
    tool.show();
    EXPECT_TRUE(reading(open)->state().disabled);
    EXPECT_EQ(nameOf(open), QStringLiteral("Open"));
    // Checked with contains, so other texts of the row may appear alongside the reason.
    EXPECT_TRUE(reading(open)->text(QAccessible::Description).contains(QStringLiteral("No report viewer installed")));
}

// A button made once per item shows a short title and reads it with the item
// its row or card gives: a reader moving by button hears which one it is on.
TEST_F(AccessibilityTest, AButtonReadsWithTheItemItsRowOrCardGives)
{
    Row file;
    file.add(TextLabel::oneLine(QStringLiteral("install.log"), QFont()));
    file.add(TextLabel::oneLine(QStringLiteral("12 KB"), QFont()));
    IconButton* reveal = file.add(new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder")));
    GlassButton* restore = file.add(new GlassButton(QStringLiteral("Restore")));
    GlassButton* named = file.add(new GlassButton(QStringLiteral("Quit")));
    // An explicit accessible name takes precedence over naming by the row's item.
    named->setAccessibleName(QStringLiteral("Quit Editor"));
    // Row::show returns the row widget, so the shown row is the one given the item name.
    AccessibleKit::setItemName(file.show(), QStringLiteral("install.log"));
    // The item is inserted into Show in Folder; the row's other text, 12 KB, remains as the
    // description without the item's own name.
    EXPECT_EQ(nameOf(reveal), QStringLiteral("Show install.log in Folder"));
    EXPECT_EQ(reading(reveal)->text(QAccessible::Description), QStringLiteral("12 KB"));
    EXPECT_EQ(nameOf(restore), QStringLiteral("Restore install.log"));
    EXPECT_EQ(nameOf(named), QStringLiteral("Quit Editor"));

    // A card gives it to what it holds, however deep.
    QWidget card;
    // The card gets its item before any children exist; buttons two levels down still pick it up.
    AccessibleKit::setItemName(&card, QStringLiteral("Junk Files"));
    auto* head = new QWidget(&card);
    auto* review = new GlassButton(QStringLiteral("Review"), {}, head);
    auto* reviewJunk = new GlassButton(QStringLiteral("Review Junk Files"), {}, head);
    // Review becomes Review Junk Files by having the item appended.
    EXPECT_EQ(nameOf(review), QStringLiteral("Review Junk Files"));
    EXPECT_EQ(nameOf(reviewJunk), QStringLiteral("Review Junk Files")) << "a title that names it already";

    GroupCardHeader group(QStringLiteral("doc.text"), QStringLiteral("Log Files"), Qt::white);
    // setExpansion's first argument switches the button between Expand and Collapse, each followed
    // by the group's title.
    group.setExpansion(false, true);
    EXPECT_EQ(nameOf(group.expandButton()), QStringLiteral("Expand Log Files"));
    group.setExpansion(true, true);
    EXPECT_EQ(nameOf(group.expandButton()), QStringLiteral("Collapse Log Files"));

    Row alone;
    GlassButton* rescan = alone.add(new GlassButton(QStringLiteral("Rescan")));
    alone.add(TextLabel::oneLine(QStringLiteral("Everything looks fine"), QFont()));
    alone.show();
    // No setItemName on this row, so the button keeps its own title.
    EXPECT_EQ(nameOf(rescan), QStringLiteral("Rescan")) << "no row or card gives an item";
}

// Every object a reading is asked for while noteReading is installed as a factory.
QList<QObject*> readingsMade;

QAccessibleInterface* noteReading(const QString&, QObject* object)
{
    readingsMade.append(object);
    // Returns null, so Qt goes on to its other factories; only the request is noted.
    return nullptr;
}

// Every list of the kit is named by what it lists as it is made, without a
// reading made while no one listens: a grid is made for each group of photos.
TEST_F(AccessibilityTest, AListIsNamedAsItIsMadeAndMakesNoReadingUnasked)
{
    readingsMade.clear();
    // Installed only around construction, so readings made by the checks further down are not
    // counted.
    QAccessible::installFactory(&noteReading);
    auto grid = std::make_unique<TileGrid>(QStringLiteral("Photos in group 3"), 100, 200, 8);
    auto column = std::make_unique<LazyColumn>(QStringLiteral("Project build folders"), 20,
                                               [](int) { return new QWidget; });
    QAccessible::removeFactory(&noteReading);
    // Empty means naming the grid and column at construction asked Qt for no interface.
    EXPECT_TRUE(readingsMade.isEmpty());

    EXPECT_EQ(reading(grid.get())->role(), QAccessible::List);
    EXPECT_EQ(nameOf(grid.get()), QStringLiteral("Photos in group 3"));
    EXPECT_EQ(nameOf(column.get()), QStringLiteral("Project build folders"));
    // The list also gives its name to its vertical scroll bar, and setListName renames both.
    LazyRowList list(QStringLiteral("Large files"), 20, 2, [] { return new QWidget; }, [](QWidget*, int) {});
    EXPECT_EQ(nameOf(&list), QStringLiteral("Large files"));
    EXPECT_EQ(nameOf(list.verticalScrollBar()), QStringLiteral("Large files"));
    list.setListName(QStringLiteral("Downloads"));
    EXPECT_EQ(nameOf(&list), QStringLiteral("Downloads"));
    EXPECT_EQ(nameOf(list.verticalScrollBar()), QStringLiteral("Downloads"));
}

// Items of one window that share a name read with their place, and so do the
// controls made for each; a name no other item has reads alone. A card's group
// goes before the names of its check boxes.
TEST_F(AccessibilityTest, ItemsOfOneNameReadWithTheirPlaceAndChecksWithTheirGroup)
{
    QWidget window;
    QVBoxLayout* column = Boxes::column(&window, 0);
    // Builds a row with a check box, the file name and a reveal button; the row's item name and
    // folder are what tell same-named items apart.
    const auto fileRow = [&](const QString& name, const QString& folder) {
        auto* row = new QWidget;
        AccessibleKit::setItemName(row, name, folder);
        QHBoxLayout* layout = Boxes::row(row, 8);
        layout->addWidget(new CheckBox(false));
        layout->addWidget(TextLabel::oneLine(name, QFont()));
        layout->addWidget(new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Folder")));
        column->addWidget(row);
        return row;
    };
    QWidget* appA = fileRow(QStringLiteral("install.log"), QStringLiteral("~/.local/state/appA"));
    QWidget* appB = fileRow(QStringLiteral("install.log"), QStringLiteral("~/.local/state/appB"));
    // setup.log is the only item with its name, so its controls read without the folder.
    QWidget* single = fileRow(QStringLiteral("setup.log"), QStringLiteral("~/.local/state/appA"));
    auto* card = new QWidget;
    // setGroupName puts the group before the name of a check box in the card, joined by a colon.
    AccessibleKit::setGroupName(card, QStringLiteral("Firefox"));
    QHBoxLayout* cardRow = Boxes::row(card, 8);
    auto* cookies = new CheckBox(false);
    cardRow->addWidget(cookies);
    cardRow->addWidget(TextLabel::oneLine(QStringLiteral("Cookies"), QFont()));
    column->addWidget(card);
    window.show();

    // The two rows named install.log each add their folder in parentheses, and so does the reveal
    // button built into its name.
    EXPECT_EQ(nameOf(appA->findChild<CheckBox*>()), QStringLiteral("install.log (~/.local/state/appA)"));
    EXPECT_EQ(nameOf(appB->findChild<CheckBox*>()), QStringLiteral("install.log (~/.local/state/appB)"));
    EXPECT_EQ(nameOf(appA->findChild<IconButton*>()), QStringLiteral("Show install.log (~/.local/state/appA) in Folder"));
    EXPECT_EQ(nameOf(single->findChild<CheckBox*>()), QStringLiteral("setup.log"));
    EXPECT_EQ(nameOf(single->findChild<IconButton*>()), QStringLiteral("Show setup.log in Folder"));
    EXPECT_EQ(nameOf(cookies), QStringLiteral("Firefox: Cookies"));

    // Only shown items count when deciding whether a name is shared.
    appB->hide();
    EXPECT_EQ(nameOf(appA->findChild<CheckBox*>()), QStringLiteral("install.log")) << "alone on screen now";
}

// A press asked for by a reader runs once its call has returned.
TEST_F(AccessibilityTest, APressThroughTheReaderRunsFromTheEventLoop)
{
    Row row;
    GlassButton* button = row.add(new GlassButton(QStringLiteral("Folder…")));
    CheckBox* box = row.add(new CheckBox(false));
    row.add(TextLabel::oneLine(QStringLiteral("install.log"), QFont()));
    row.show();
    int pressed = 0;
    int ticked = 0;
    QObject::connect(button, &GlassButton::clicked, [&pressed] { ++pressed; });
    QObject::connect(box, &CheckBox::clicked, [&ticked] { ++ticked; });
    // doAction only queues the press and the toggle; neither slot runs before control returns to
    // the event loop.
    reading(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    reading(box)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(pressed + ticked, 0);
    // processEvents delivers the queued actions, each exactly once.
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(ticked, 1);
}

// A row of the kit's lists gives its title to its buttons without being asked.
TEST_F(AccessibilityTest, AListRowGivesItsTitleToItsButtons)
{
    FocusWindow window(Qt::green);
    // The factory builds rows with an empty label and a Restore button; the binder writes each
    // row's label from its index.
    auto* list = window.add(new LazyRowList(
        QStringLiteral("Files"), 30, 0,
        [] {
            auto* row = new QWidget;
            QHBoxLayout* layout = Boxes::row(row, 8);
            layout->addWidget(TextLabel::oneLine({}, QFont()));
            layout->addWidget(new GlassButton(QStringLiteral("Restore")));
            return row;
        },
        [](QWidget* row, int index) { row->findChild<TextLabel*>()->setText(QStringLiteral("file %1").arg(index)); }));
    list->setFixedSize(400, 300);
    list->setCount(3);
    window.open();
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names.append(nameOf(list->rowFor(i)->findChild<GlassButton*>()));
    EXPECT_EQ(names, QStringList({QStringLiteral("Restore file 0"), QStringLiteral("Restore file 1"),
                                  QStringLiteral("Restore file 2")}));
}

// A symbol whose tooltip says what it means is a picture of that meaning; any
// other only decorates.
TEST_F(AccessibilityTest, ASymbolWithATooltipIsReadByIt)
{
    Row task;
    task.add(TextLabel::oneLine(QStringLiteral("Free Up RAM"), QFont()));
    // With a tooltip, the lock reads as a Graphic named by it; the chevron has no tooltip and
    // reads as a plain Client.
    SymbolImage* lock = task.add(new SymbolImage(QStringLiteral("lock.fill"), 9, Qt::white));
    lock->setToolTip(QStringLiteral("Asks for your password"));
    SymbolImage* chevron = task.add(new SymbolImage(QStringLiteral("chevron.right"), 9, Qt::white));
    task.show();
    EXPECT_EQ(reading(lock)->role(), QAccessible::Graphic);
    EXPECT_EQ(nameOf(lock), QStringLiteral("Asks for your password"));
    // The tooltip already serves as the name, so it is not repeated as the description.
    EXPECT_TRUE(reading(lock)->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(reading(chevron)->role(), QAccessible::Client);
}

// Named and described by the texts of its row, whether it sits in the row itself
// or alone in a box of its own there.
TEST_F(AccessibilityTest, ACheckBoxIsNamedByItsRowAndTellsItsState)
{
    // Run twice: once with the box directly in the row, once wrapped alone in a widget of its own
    // within the row.
    for (const bool boxed : {false, true}) {
        Row row;
        auto* box = new CheckBox(true);
        if (boxed)
            Boxes::row(row.add(new QWidget), 0)->addWidget(box);
        else
            row.add(box);
        row.add(TextLabel::oneLine(QStringLiteral("cache.db"), QFont()));
        row.add(TextLabel::oneLine(QStringLiteral("420 KB"), QFont()));
        row.show();

        QAccessibleInterface* check = reading(box);
        EXPECT_EQ(check->role(), QAccessible::CheckBox);
        // The first text after the box gives the name, and the remaining text gives the
        // description.
        EXPECT_EQ(check->text(QAccessible::Name), QStringLiteral("cache.db")) << boxed;
        EXPECT_EQ(check->text(QAccessible::Description), QStringLiteral("420 KB")) << boxed;
        EXPECT_TRUE(check->state().checked);
        // Mixed takes over from checked, so checked reads false while the box is mixed.
        box->setMixed(true);
        EXPECT_TRUE(check->state().checkStateMixed);
        EXPECT_FALSE(check->state().checked);
    }

    // Read in the order the row lays its texts out, not the order they were made.
    QWidget row;
    auto* size = TextLabel::oneLine(QStringLiteral("420 KB"), QFont());
    // size is parented first, so it is the row's first child, but the layout places it last.
    size->setParent(&row);
    QHBoxLayout* line = Boxes::row(&row, 8);
    auto* box = new CheckBox(true);
    line->addWidget(box);
    line->addWidget(TextLabel::oneLine(QStringLiteral("cache.db"), QFont()));
    line->addWidget(size);
    row.show();
    // The layout order, not the order of children, decides which text is name and which is
    // description.
    EXPECT_EQ(nameOf(box), QStringLiteral("cache.db"));
    EXPECT_EQ(reading(box)->text(QAccessible::Description), QStringLiteral("420 KB"));
}

TEST_F(AccessibilityTest, ACheckableCardTellsWhenItsTickChanges)
{
    GroupCardHeader card(QStringLiteral("folder"), QStringLiteral("App Cache Files"), Qt::green);
    card.setTotal(QStringLiteral("1 MB"), Qt::white);
    // The first flag ticks the card's check box; the other two stay the same in every call here.
    card.setChecks(false, false, true);
    card.resize(600, 60);
    card.show();
    EXPECT_EQ(nameOf(card.checkBox()), QStringLiteral("App Cache Files"));
    EXPECT_TRUE(reading(card.checkBox())->text(QAccessible::Description).contains(QStringLiteral("1 MB")));

    Listener listener;
    card.setChecks(true, false, true);
    // A second identical call changes nothing and must not send another StateChanged.
    card.setChecks(true, false, true);
    const QList<HeardEvents::Heard> changes = listener.of(QAccessible::StateChanged, card.checkBox());
    ASSERT_EQ(changes.size(), 1);
    // The event marks checked as the bit that changed.
    EXPECT_TRUE(changes[0].changed.checked);
    EXPECT_TRUE(reading(card.checkBox())->state().checked);
}

TEST_F(AccessibilityTest, GaugesReadTheirShareAndLabel)
{
    RingStat stat(QStringLiteral("Free storage"), Qt::blue,
                  {56, 6, 0, 12, 2, QFont(), QFont(), QFont()});
    // A share of 0.42 reads as 42 on a scale from 0 to 100.
    stat.setFigures(0.42, QStringLiteral("79.22 GB"));
    QAccessibleInterface* gauge = reading(stat.gauge());
    EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
    EXPECT_EQ(gauge->text(QAccessible::Name), QStringLiteral("Free storage"));
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 42);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toInt(), 100);

    Row row;
    row.add(TextLabel::oneLine(QStringLiteral("holiday.mkv"), QFont()));
    auto* bar = row.add(new FillBar(Qt::white, Qt::transparent, 4));
    bar->setShare(0.25);
    row.show();
    // A bar in a row is named by the row's text.
    EXPECT_EQ(nameOf(bar), QStringLiteral("holiday.mkv"));
    EXPECT_EQ(reading(bar)->valueInterface()->currentValue().toInt(), 25);
    Listener listener;
    // Moving from 0.25 to 0.5 sends one ValueChanged, whose value is 50 on the same 0–100 scale.
    bar->setShare(0.5);
    const QList<HeardEvents::Heard> moves = listener.of(QAccessible::ValueChanged, bar);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].value.toDouble(), 50) << "on the scale the bar's value is read on";
}

TEST_F(AccessibilityTest, ChartsSayWhatTheyShowInOneLine)
{
    DonutChart donut;
    // The slices sum to 100, so each value is its percentage; the description sorts them by size
    // (50, 30, 15) and folds the rest into "and 1 more".
    donut.setSlices({{QStringLiteral("Music"), 30, Qt::red},
                     {QStringLiteral("Movies"), 50, Qt::blue},
                     {QStringLiteral("Mail"), 15, Qt::green},
                     {QStringLiteral("Notes"), 5, Qt::gray}});
    EXPECT_EQ(reading(&donut)->role(), QAccessible::Graphic);
    EXPECT_FALSE(nameOf(&donut).isEmpty());
    EXPECT_EQ(reading(&donut)->text(QAccessible::Description),
              QStringLiteral("Movies 50 %, Music 30 %, Mail 15 % and 1 more"));

    // The texts a chart draws are read inside it.
    LineChart line(Qt::blue);
    line.setValueLabels(QStringLiteral("64 GB"), QStringLiteral("52 GB"));
    line.setCaptions(QStringLiteral("30 days ago"), QStringLiteral("now"));
    // An explicit description is read exactly as set.
    line.setAccessibleDescription(QStringLiteral("52 GB free now, 12 GB less than 30 days ago"));
    QAccessibleInterface* chart = reading(&line);
    EXPECT_EQ(chart->text(QAccessible::Description), QStringLiteral("52 GB free now, 12 GB less than 30 days ago"));
    QStringList texts;
    // Each child's parent and index must agree with the chart, so a reader can walk the tree both
    // up and down.
    for (int i = 0; i < chart->childCount(); ++i) {
        EXPECT_EQ(chart->child(i)->role(), QAccessible::StaticText);
        EXPECT_EQ(chart->child(i)->parent(), chart);
        EXPECT_EQ(chart->indexOfChild(chart->child(i)), i);
        texts.append(chart->child(i)->text(QAccessible::Name));
    }
    // Order: the two value labels, then the two captions.
    EXPECT_EQ(texts, QStringList({QStringLiteral("64 GB"), QStringLiteral("52 GB"), QStringLiteral("30 days ago"),
                                  QStringLiteral("now")}));
}

// A chart is named by the title the screen shows with it; a line of live figures
// is read as it is when asked, and its moves are not told.
TEST_F(AccessibilityTest, AChartIsNamedByItsTitleAndItsLiveFiguresAreNotTold)
{
    QWidget card;
    QVBoxLayout* column = Boxes::column(&card, 8);
    column->addWidget(TextLabel::oneLine(QStringLiteral("CPU, last 80 seconds"), QFont()));
    auto* history = new Sparkline({0.2, 0.4}, Qt::blue);
    column->addWidget(history);
    card.show();
    // The sparkline is named by the title text above it in the same column.
    EXPECT_EQ(nameOf(history), QStringLiteral("CPU, last 80 seconds"));

    Listener listener;
    history->setValues({0.2, 0.4, 0.6});
    // Live figures send no events, so nothing is heard.
    EXPECT_TRUE(listener.heard.isEmpty());
    // The description is worked out when read: now 0.6 gives 60 %, lowest 0.2 gives 20 %, highest
    // 0.6 gives 60 %.
    EXPECT_EQ(reading(history)->text(QAccessible::Description), QStringLiteral("Now 60 %, lowest 20 %, highest 60 %"));

    Sparkline alone;
    // With no title beside it, the sparkline still reads with a non-empty name.
    EXPECT_FALSE(nameOf(&alone).isEmpty());
}

// As the application ends, Qt deletes every reading it holds in the order of a
// hash: the texts of a chart may go before the chart.
TEST_F(AccessibilityTest, AChartsTextsMayBeDeletedBeforeIt)
{
    LineChart line(Qt::blue);
    line.setCaptions(QStringLiteral("30 days ago"), QStringLiteral("now"));
    QAccessibleInterface* chart = reading(&line);
    // Four children even though only captions were set: the value labels come first, so the
    // captions sit at 2 and 3.
    ASSERT_EQ(chart->childCount(), 4);
    const QAccessible::Id caption = QAccessible::uniqueId(chart->child(2));
    // A caption's reading is deleted first, as the hash order at shutdown may do.
    QAccessible::deleteAccessibleInterface(caption);

    const QAccessible::Id chartId = QAccessible::uniqueId(chart);
    // Deleting the chart afterwards must cope with a child reading that is already gone.
    QAccessible::deleteAccessibleInterface(chartId);
    EXPECT_EQ(QAccessible::accessibleInterface(caption), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(chartId), nullptr);
    EXPECT_EQ(reading(&line)->child(2)->text(QAccessible::Name), QStringLiteral("30 days ago")) << "read afresh";
}

// A long list is read through the rows it has made: a screenful, whatever its
// length; the keyboard's row is the focused one, and moving it is heard.
TEST_F(AccessibilityTest, AListReadsItsRowsAsItemsAndFollowsTheKeyboard)
{
    // Ten thousand items, yet the list must make fewer than 20 rows, only enough for its 300-point
    // height.
    constexpr int items = 10'000;
    int made = 0;
    FocusWindow window(Qt::green);
    auto* list = window.add(new LazyRowList(
        QStringLiteral("Files"), 30, 0,
        [&made] {
            ++made;
            auto* row = new QWidget;
            QHBoxLayout* layout = Boxes::row(row, 8);
            layout->addWidget(new CheckBox);
            layout->addWidget(TextLabel::oneLine({}, QFont()));
            layout->addWidget(TextLabel::oneLine({}, QFont()));
            return row;
        },
        [](QWidget* row, int index) {
            const QList<TextLabel*> texts = row->findChildren<TextLabel*>();
            texts[0]->setText(QStringLiteral("file %1").arg(index));
            texts[1]->setText(QStringLiteral("%1 KB").arg(index));
            // Even indexes are ticked, so row 0 reads as checked.
            row->findChild<CheckBox*>()->setOn(index % 2 == 0);
        }));
    list->setFixedSize(400, 300);
    list->setCount(items);
    window.open();
    // The keyboard checks below need an active window.
    ASSERT_TRUE(window.activated);

    QAccessibleInterface* node = reading(list);
    EXPECT_EQ(node->role(), QAccessible::List);
    // The children are the rows that exist, not all 10 000 items.
    EXPECT_LT(node->childCount(), 20);
    EXPECT_LT(made, 20);
    QAccessibleInterface* first = node->child(0);
    EXPECT_EQ(first->role(), QAccessible::CheckBox) << "a row with a tick reads as that tick";
    EXPECT_EQ(first->childCount(), 2) << "its texts, not its check box again";
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("file 0"));
    EXPECT_EQ(first->text(QAccessible::Description), QStringLiteral("0 KB"));
    EXPECT_TRUE(first->state().checkable);
    EXPECT_TRUE(first->state().checked);
    EXPECT_EQ(first->parent(), node);
    EXPECT_EQ(node->indexOfChild(first), 0);

    Listener listener;
    list->setFocus(Qt::TabFocusReason);
    // End moves the keyboard to the last item; the list reuses its rows for it, so made stays
    // below 20.
    QTest::keyClick(list, Qt::Key_End);
    QWidget* last = list->rowFor(items - 1);
    ASSERT_NE(last, nullptr);
    // A Focus event is heard for the row that now shows the last item.
    EXPECT_FALSE(listener.of(QAccessible::Focus, last).isEmpty());
    EXPECT_EQ(node->focusChild()->object(), last);
    EXPECT_TRUE(reading(last)->state().focused);
    EXPECT_EQ(reading(last)->text(QAccessible::Name), QStringLiteral("file %1").arg(items - 1));
    EXPECT_LT(made, 20);
}

// Qt makes a widget's reading with the first event about it, which may come
// while the widget is made, before it is a tile of its grid.
TEST_F(AccessibilityTest, ATileReadBeforeItJoinedItsGridReadsAsAnItem)
{
    TileGrid grid(QStringLiteral("Photos"), 100, 200, 8);
    auto* tile = new QWidget;
    auto* name = new TextLabel(QStringLiteral("beach.jpg"), QFont(), Qt::white, tile);
    name->move(0, 0);
    // The tile's reading is made before addTile, as an event during construction would make it.
    QAccessibleInterface* early = reading(tile);
    // It is not a list item yet, because it has not joined the grid.
    ASSERT_NE(early->role(), QAccessible::ListItem);
    grid.addTile(tile);
    grid.resize(400, 300);
    grid.show();

    QAccessibleInterface* list = reading(&grid);
    ASSERT_EQ(list->childCount(), 1);
    // After addTile, the tile reads as a ListItem named by its text, despite the reading made
    // earlier.
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("beach.jpg"));
    EXPECT_EQ(list->child(0)->parent(), list);
}

// A tile of a grid is reached by the keyboard on its check box: the tile, which
// reads as that box, reads focused while the box has the focus.
TEST_F(AccessibilityTest, ATileReadsFocusedWhileItsCheckBoxHasTheKeyboard)
{
    FocusWindow window(Qt::green);
    auto* grid = window.add(new TileGrid(QStringLiteral("Photos"), 100, 200, 8));
    auto* tile = new QWidget;
    auto* box = new CheckBox(true, false, tile);
    new TextLabel(QStringLiteral("beach.jpg"), QFont(), Qt::white, tile);
    grid->addTile(tile);
    grid->setFixedSize(400, 300);
    window.open();
    ASSERT_TRUE(window.activated);

    QAccessibleInterface* item = reading(grid)->child(0);
    // A tile holding a check box reads as that check box.
    ASSERT_EQ(item->role(), QAccessible::CheckBox);
    EXPECT_TRUE(item->state().focusable);
    // Whether the tile reads focused depends on the box's focus, not the tile's own.
    box->clearFocus();
    EXPECT_FALSE(item->state().focused);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(item->state().focused);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("beach.jpg"));
}

// A question is a dialog named by its title; its whole message is read, where
// it scrolls as the keyboard lands on it; Cancel is the default button.
// A scroll pane the keyboard reaches is read as a pane named by its text; any
// other scroll area keeps Qt's reading, whether it is read before a pane or after.
TEST_F(AccessibilityTest, OnlyTheKitsScrollPanesReadAsTheKitReadsThem)
{
    // Both orders: reading the kit's pane first must not make the plain QScrollArea read as a pane
    // too.
    for (const bool paneFirst : {false, true}) {
        QWidget window;
        QHBoxLayout* line = Boxes::row(&window, 8);
        // ScrollArea::over puts the wrapped text into a kit pane with a thin bar.
        auto* pane = ScrollArea::over(TextLabel::wrapped(QStringLiteral("A long message"), QFont()),
                                      ScrollArea::Bar::thin);
        auto* plain = new QScrollArea;
        plain->setWidget(TextLabel::wrapped(QStringLiteral("Another message"), QFont()));
        // Both take keyboard focus, so focus alone cannot be what makes the kit's pane read as a
        // Pane.
        pane->setFocusPolicy(Qt::StrongFocus);
        plain->setFocusPolicy(Qt::StrongFocus);
        line->addWidget(pane);
        line->addWidget(plain);
        window.show();
        if (paneFirst)
            reading(pane);
        // The plain QScrollArea keeps Qt's own role.
        EXPECT_NE(reading(plain)->role(), QAccessible::Pane) << paneFirst;
        EXPECT_EQ(reading(pane)->role(), QAccessible::Pane) << paneFirst;
        EXPECT_EQ(nameOf(pane), QStringLiteral("A long message")) << paneFirst;
    }
}

TEST_F(AccessibilityTest, AQuestionReadsItsTitleWholeMessageAndDefault)
{
    QStringList lines;
    // Eighty lines, more than the dialog shows at once, so the message has to scroll.
    for (int i = 0; i < 80; ++i)
        lines.append(QStringLiteral("~/Library/Caches/app%1").arg(i));
    ConfirmDialog dialog(QStringLiteral("Delete 80 items?"), lines.join(u'\n'), QStringLiteral("Delete"), nullptr);
    dialog.show();

    QAccessibleInterface* question = reading(&dialog);
    EXPECT_EQ(question->role(), QAccessible::Dialog);
    EXPECT_EQ(question->text(QAccessible::Name), QStringLiteral("Delete 80 items?"));
    // The label's name holds the whole message, down to its last line.
    EXPECT_TRUE(nameOf(dialog.messageLabel()).endsWith(QStringLiteral("app79")));
    // Cancel is the default button; the action button is not.
    EXPECT_TRUE(reading(dialog.cancelButton())->state().defaultButton);
    EXPECT_FALSE(reading(dialog.actionButton())->state().defaultButton);
    // The message area accepts tab focus, so the keyboard can land on it and scroll.
    ASSERT_TRUE(dialog.messageArea()->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* message = reading(dialog.messageArea());
    // The message area reads as more than a plain Client, and its name includes the first line of
    // the message.
    EXPECT_NE(message->role(), QAccessible::Client);
    EXPECT_TRUE(message->text(QAccessible::Name).contains(QStringLiteral("app0")));
}

} // namespace
