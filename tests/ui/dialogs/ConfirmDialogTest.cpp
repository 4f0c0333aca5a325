#include "ui/dialogs/ConfirmDialog.h"

#include "support/QtPrinters.h"
#include "support/Render.h"
#include "ui/controls/PushButton.h"
#include "ui/paint/TextLabel.h"

#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace {

using ConfirmDialogTest = KitTest;

// The lines the label shows at its width.
int linesShown(const TextLabel& label)
{
    return int(std::lround(label.heightForWidth(label.width()) / QFontMetricsF(label.font()).height()));
}

// The message area shows `lines` whole lines of its label, with nothing cut.
void expectWholeMessage(ConfirmDialog& dialog, int lines)
{
    TextLabel* message = dialog.messageLabel();
    EXPECT_EQ(linesShown(*message), lines);
    EXPECT_GE(dialog.messageArea()->viewport()->height(), message->height());
    EXPECT_EQ(dialog.messageArea()->verticalScrollBar()->maximum(), 0);
    const QRect area(dialog.messageArea()->mapTo(&dialog, QPoint()), dialog.messageArea()->size());
    EXPECT_TRUE(dialog.rect().contains(area));
    EXPECT_FALSE(area.intersects(QRect(dialog.cancelButton()->mapTo(&dialog, QPoint()), dialog.cancelButton()->size())));
}

// "Upgrade 3 items": one package per line, each on a line of its own.
TEST_F(ConfirmDialogTest, ShowsAListOneItemPerLine)
{
    const QString message = QStringLiteral("git (formula): 2.44.0 → 2.45.1\n"
                                           "firefox (cask): 124.0 → 125.0.3\n"
                                           "wget (formula): 1.24.5 → 1.25.0");
    ConfirmDialog dialog(QStringLiteral("Upgrade 3 items with Homebrew?"), message, QStringLiteral("Upgrade"), nullptr);
    dialog.show();
    expectWholeMessage(dialog, 3);
    EXPECT_GE(dialog.width(), ConfirmDialog::narrowest);
    EXPECT_LE(dialog.width(), ConfirmDialog::widest);
    EXPECT_GT(Render::litPixels(dialog.grab().toImage()), 0);
}

// A paragraph wraps, a blank line stays: the dialog grows to hold it all.
TEST_F(ConfirmDialogTest, GrowsToHoldAWrappedMessage)
{
    const QString summary = QStringLiteral("Text, 1,204 characters: “Lorem ipsum dolor sit amet, consectetur adipiscing "
                                           "elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua…”");
    ConfirmDialog dialog(QStringLiteral("Clear the clipboard?"),
                         summary + QStringLiteral("\n\nWhatever you copied last will no longer be available to paste. "
                                                  "This can't be undone."),
                         QStringLiteral("Clear Clipboard"), nullptr);
    dialog.show();
    const int lines = linesShown(*dialog.messageLabel());
    EXPECT_GE(lines, 4); // a paragraph wrapped, the blank line and the last paragraph
    expectWholeMessage(dialog, lines);
}

// Forty networks: the message scrolls within a height that fits the screen,
// and the keyboard can scroll it.
TEST_F(ConfirmDialogTest, ALongListScrollsAndTakesTheKeyboard)
{
    QStringList names;
    for (int i = 1; i <= 40; ++i)
        names << QStringLiteral("Network %1").arg(i);
    ConfirmDialog dialog(QStringLiteral("Forget 40 Wi-Fi network(s)?"), names.join(u'\n'),
                         QStringLiteral("Forget Networks"), nullptr);
    dialog.show();
    EXPECT_LE(dialog.messageArea()->height(), ConfirmDialog::tallestMessage);
    EXPECT_GT(dialog.messageArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(dialog.messageArea()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(dialog.cancelButton()->isDefault());

    const int before = dialog.messageArea()->verticalScrollBar()->value();
    QTest::keyClick(dialog.messageArea(), Qt::Key_PageDown);
    EXPECT_GT(dialog.messageArea()->verticalScrollBar()->value(), before);
}

// A short message needs no scrolling and is no Tab stop of its own.
TEST_F(ConfirmDialogTest, AShortMessageIsNoTabStop)
{
    ConfirmDialog dialog(QStringLiteral("Remove tray?"),
                         QStringLiteral("The item is stopped and its file is moved to the Trash. The app that "
                                        "installed it may stop working fully."),
                         QStringLiteral("Remove"), nullptr);
    dialog.show();
    EXPECT_EQ(dialog.messageArea()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.width(), ConfirmDialog::narrowest); // a paragraph wraps rather than widen it
    const int lines = linesShown(*dialog.messageLabel());
    EXPECT_GE(lines, 2);
    expectWholeMessage(dialog, lines);
}

} // namespace
