#include "ui/controls/GlassButton.h"
#include "ui/controls/PushButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/DialogFocus.h"
#include "ui/paint/FocusRing.h"

#include "support/FocusWindow.h"
#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

namespace {

const QColor dialogRingTint(255, 0, 255);

// A window of three buttons whose middle one asks a question, as a screen's
// Review or Clear button does; the app's focus keeper installed.
class DialogFocusTest : public KitTest
{
protected:
    DialogFocusTest()
        : window(dialogRingTint)
    {
        qApp->installEventFilter(&keeper);
        first = window.add(new GlassButton(QStringLiteral("Sidebar")));
        opener = window.add(new GlassButton(QStringLiteral("Clear History")));
        last = window.add(new GlassButton(QStringLiteral("Refresh")));
        QObject::connect(opener, &GlassButton::clicked, opener, [this] {
            dialog = ConfirmDialog::ask(&window.window(), QStringLiteral("Clear the history list?"),
                                        QStringLiteral("Files stay where they are."), QStringLiteral("Clear"), [] {});
        });
        window.open();
    }

    // The dialog is up and has the keyboard.
    bool dialogActive()
    {
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return false;
        QApplication::setActiveWindow(dialog);
        return QTest::qWaitForWindowActive(dialog) && QApplication::focusWidget()
            && dialog->isAncestorOf(QApplication::focusWidget());
    }

    // Closes the dialog with Escape and gives the window back the keyboard.
    void escape()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::setActiveWindow(&window.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.window()));
        QCoreApplication::processEvents();
    }

    DialogFocus keeper;
    FocusWindow window;
    GlassButton* first = nullptr;
    GlassButton* opener = nullptr;
    GlassButton* last = nullptr;
    QPointer<ConfirmDialog> dialog;
};

// Opened by Return, the question rings its focused button at once and its
// default (Cancel) is the button Return presses; opened by a click, it rings
// nothing until the keyboard moves, as on the platform.
TEST_F(DialogFocusTest, ADialogTheKeyboardOpenedRingsItsFocusAtOnce)
{
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(opener->hasFocus());
    QTest::keyClick(opener, Qt::Key_Return);
    ASSERT_TRUE(dialogActive());
    EXPECT_TRUE(FocusRing::isShown(QApplication::focusWidget()));
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    escape();

    QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
    ASSERT_TRUE(dialogActive());
    EXPECT_FALSE(FocusRing::isShown(QApplication::focusWidget()));
}

// After the dialog, the keyboard is back on the button that asked, also when
// that button was disabled while the dialog was up (its work running) and so
// lost the focus to its neighbour.
TEST_F(DialogFocusTest, FocusGoesBackToTheOpenerOnceItCanTakeIt)
{
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(opener, Qt::Key_Return);
    ASSERT_TRUE(dialogActive());
    opener->setEnabled(false);
    escape();
    EXPECT_NE(QApplication::focusWidget(), opener);

    opener->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), opener);
    EXPECT_TRUE(FocusRing::isShown(opener));
}

// A key pressed before the opener comes back is the user's choice: the focus
// stays where it went.
TEST_F(DialogFocusTest, APressInTheMeantimeKeepsTheFocusWhereTheUserPutIt)
{
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(opener, Qt::Key_Return);
    ASSERT_TRUE(dialogActive());
    opener->setEnabled(false);
    escape();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* chosen = QApplication::focusWidget();

    opener->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), chosen);
}

// An opener that went away with its screen (a finished screen took its place)
// hands the focus to the first control of what is left around it.
TEST_F(DialogFocusTest, WithTheOpenerGoneTheFocusGoesToTheFirstControlAroundIt)
{
    auto* screen = window.add(new QWidget);
    auto* screenColumn = new QVBoxLayout(screen);
    auto* stage = new QWidget;
    screenColumn->addWidget(stage);
    auto* asker = new GlassButton(QStringLiteral("Review"), {}, stage);
    QObject::connect(asker, &GlassButton::clicked, asker, [this] {
        dialog = ConfirmDialog::ask(&window.window(), QStringLiteral("Remove?"), QStringLiteral("Two files."),
                                    QStringLiteral("Remove"), [] {});
    });
    stage->show();
    asker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(asker, Qt::Key_Return);
    ASSERT_TRUE(dialogActive());

    auto* done = new GlassButton(QStringLiteral("Scan Again"));
    screenColumn->addWidget(done);
    asker->setEnabled(false);
    escape();
    delete stage;
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), done);
}

// The button Return presses in a dialog is drawn apart from the others.
TEST_F(DialogFocusTest, TheDefaultButtonIsMarked)
{
    QDialog box;
    auto* plain = new PushButton(QStringLiteral("Cancel"), PushButton::plainFill(), &box);
    auto* marked = new PushButton(QStringLiteral("Cancel"), PushButton::plainFill(), &box);
    plain->resize(plain->sizeHint());
    marked->resize(marked->sizeHint());
    marked->setDefault(true);
    ASSERT_TRUE(marked->isDefault());
    ASSERT_FALSE(plain->isDefault());
    const QImage plainLook = Render::onBlack(*plain);
    const QImage markedLook = Render::onBlack(*marked);
    EXPECT_GT(Render::litPixels(markedLook, 300), Render::litPixels(plainLook, 300) + 40);
}

} // namespace
