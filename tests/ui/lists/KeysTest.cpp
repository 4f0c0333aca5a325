#include "ui/controls/ActionCircle.h"
#include "ui/controls/ContextMenuKey.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/FilterMenu.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/PushButton.h"
#include "ui/lists/LazyColumn.h"
#include "ui/lists/LazyRowList.h"
#include "ui/lists/LogView.h"

#include "support/FocusWindow.h"
#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QColor keysTint(255, 0, 255);

// A row that counts the context menus asked of it.
class MenuRow : public QWidget
{
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        event->accept();
    }
};

class KeysTest : public KitTest
{
protected:
    KeysTest() { qApp->installEventFilter(&menuKey); }

    ContextMenuKey menuKey;
};

// Return and Enter press the round action button as Space does; a modifier,
// or a disabled button, does nothing.
TEST_F(KeysTest, ReturnPressesTheActionCircle)
{
    FocusWindow window(keysTint);
    auto* circle = window.add(new ActionCircle(QStringLiteral("Scan"), std::nullopt, Qt::green, false, 84));
    window.open();
    circle->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(circle, &ActionCircle::clicked);
    QTest::keyClick(circle, Qt::Key_Return);
    QTest::keyClick(circle, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(circle, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 2);
}

// Inside a dialog too, Return presses the focused kit button, never the
// dialog's default one.
TEST_F(KeysTest, ReturnInADialogPressesTheFocusedButton)
{
    FocusWindow window(keysTint);
    auto* rescan = window.add(new GlassButton(QStringLiteral("Rescan")));
    window.open();
    rescan->setFocus(Qt::TabFocusReason);
    QSignalSpy rescanned(rescan, &GlassButton::clicked);
    QTest::keyClick(rescan, Qt::Key_Return);
    EXPECT_EQ(rescanned.count(), 1);

    QDialog dialog;
    auto* reveal = new GlassButton(QStringLiteral("Show in Folder"), {}, &dialog);
    auto* remove = new PushButton(QStringLiteral("Remove"), Qt::red, &dialog);
    remove->move(0, 40);
    remove->setDefault(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    reveal->setFocus(Qt::TabFocusReason);
    QSignalSpy revealed(reveal, &GlassButton::clicked);
    QSignalSpy removed(remove, &PushButton::clicked);
    QTest::keyClick(reveal, Qt::Key_Return);
    EXPECT_EQ(revealed.count(), 1);
    EXPECT_EQ(removed.count(), 0);
}

class KeyRowListTest : public KeysTest
{
protected:
    KeyRowListTest()
        : window(keysTint)
    {
        list = window.add(new LazyRowList(QStringLiteral("Menu"), 20, 2, [] { return new MenuRow; }, [](QWidget*, int) {}));
        list->resize(200, 110);
        list->setCount(20);
        window.open();
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(2);
    }

    FocusWindow window;
    LazyRowList* list;
};

// Return activates a row only where the list says so: elsewhere it goes on to
// the window (a dialog's default button).
TEST_F(KeyRowListTest, ReturnActivatesOnlyWhereTheListAsks)
{
    QSignalSpy activated(list, &LazyRowList::activated);
    QKeyEvent pressed(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &pressed);
    EXPECT_FALSE(pressed.isAccepted());
    EXPECT_EQ(activated.count(), 0);

    list->setReturnActivates(true);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
}

// The first and last rows come into view with the list's padding around them:
// the last row never sits on the list's bottom edge.
TEST_F(KeyRowListTest, HomeAndEndBringThePaddingIntoView)
{
    list->setPadding(QMargins(0, 8, 0, 20));
    QScrollBar* bar = list->verticalScrollBar();
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->currentIndex(), 19);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(list->rowFor(19)->geometry().bottom() + 1 + 20, list->viewport()->height());
    QTest::keyClick(list, Qt::Key_Home);
    ASSERT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(list->rowFor(0)->y(), 8);
}

// Shift+F10 opens the menu of the row the keyboard is on, as the menu key does
// where the platform turns it into a context-menu event.
TEST_F(KeyRowListTest, ShiftF10OpensTheCurrentRowsMenu)
{
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_F10); // F10 alone is not the menu key
    EXPECT_EQ(static_cast<MenuRow*>(list->rowFor(2))->menus, 1);
    EXPECT_EQ(static_cast<MenuRow*>(list->rowFor(1))->menus, 0);

    QContextMenuEvent fromMenuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list, &fromMenuKey);
    EXPECT_EQ(static_cast<MenuRow*>(list->rowFor(2))->menus, 2);
}

// A focused button in a row that has a menu: Shift+F10 reaches the row.
TEST_F(KeysTest, ShiftF10ReachesTheMenuAroundTheFocus)
{
    FocusWindow window(keysTint);
    auto* row = window.add(new QWidget);
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* button = new GlassButton(QStringLiteral("Release notes"), {}, row);
    window.open();
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy asked(row, &QWidget::customContextMenuRequested);
    QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(asked.count(), 1);
}

// A long column in a scroll area makes its rows as they come into view, top
// down with no gap, and Tab meets them in order right after its anchor.
TEST_F(KeysTest, ALazyColumnMakesRowsAsTheyComeIntoViewInTabOrder)
{
    FocusWindow window(keysTint);
    auto* content = new QWidget;
    auto* anchor = new GlassButton(QStringLiteral("Expand"), {}, content);
    auto* column = new LazyColumn(QStringLiteral("Rows"), 20, [](int index) {
        auto* row = new QWidget;
        new GlassButton(QString::number(index), {}, row);
        return row;
    }, content);
    column->move(0, 30);
    column->setCount(100);
    column->resize(200, 100 * 20);
    content->resize(200, 30 + 100 * 20);
    auto* scroll = window.add(new QScrollArea);
    scroll->setFixedSize(220, 200);
    scroll->setWidget(content);
    column->setTabAnchor(anchor);
    window.open();

    const qsizetype first = column->madeRows().size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(column->madeRows().size(), 100);

    scroll->verticalScrollBar()->setValue(0);
    anchor->setFocus(Qt::TabFocusReason);
    for (int index : {0, 1, 2}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->parentWidget(), column->rowAt(index)) << index;
    }
}

// The size and age menus open with the value in force ticked and the keyboard on it.
TEST_F(KeysTest, AFilterMenuMarksTheCurrentChoice)
{
    FilterMenu menu(QStringLiteral("calendar"), {{QStringLiteral("Any time"), 0},
                                                 {QStringLiteral("1 month"), 30},
                                                 {QStringLiteral("3 months"), 90}});
    const std::unique_ptr<QMenu> none(menu.makeMenu());
    for (const QAction* action : none->actions())
        EXPECT_FALSE(action->isChecked());

    menu.setCurrent(30);
    const std::unique_ptr<QMenu> list(menu.makeMenu());
    QStringList checked;
    for (const QAction* action : list->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("1 month")});
    ASSERT_NE(list->activeAction(), nullptr);
    EXPECT_EQ(list->activeAction()->text(), QStringLiteral("1 month"));
}

// Return in a filter field filters: it goes no further (no dialog's default button).
TEST_F(KeysTest, ReturnInAFilterFieldStopsThere)
{
    FocusWindow window(keysTint);
    auto* field = window.add(new FilterField(QStringLiteral("Filter"), 140));
    window.open();
    field->setFocus();
    QSignalSpy submitted(field, &FilterField::submitted);
    QKeyEvent pressed(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field->lineEdit(), &pressed);
    EXPECT_TRUE(pressed.isAccepted());
    EXPECT_EQ(submitted.count(), 1);
}

// The log is a Tab stop of its own, ringed while it has the focus.
TEST_F(KeysTest, TheLogTakesTheKeyboard)
{
    FocusWindow window(keysTint);
    auto* before = window.add(new GlassButton(QStringLiteral("Stop")));
    auto* log = window.add(new LogView(120));
    log->setFixedWidth(300);
    log->setText(QStringLiteral("$ brew upgrade wget\n"));
    window.open();
    before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Render::pixelsNear(window.render(), keysTint, log->geometry()), 0);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(log->editor()->hasFocus());
    EXPECT_GT(Render::pixelsNear(window.render(), keysTint, log->geometry()), 40);
}

} // namespace
