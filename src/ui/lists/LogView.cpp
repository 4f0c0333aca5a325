/*
 * Shows output in a read-only plain text editor inside a fixed-height box, and moves to the end of
 * the text after each setText or append. The widget paints the dark rounded box itself. The
 * editor's base colour is transparent so the box shows through, and the editor sits inside it with
 * margins. An event filter on the editor repaints the box whenever the editor gains or loses
 * focus, because the box's paintEvent is what draws the focus ring around the whole box.
 */
#include "ui/lists/LogView.h"

#include "ui/containers/ScrollArea.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
constexpr qreal logCornerRadius = 10;
}

LogView::LogView(int height, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit)
{
    setFixedHeight(height);
    m_editor->setReadOnly(true);
    m_editor->setAccessibleName(QStringLiteral("Output"));
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    m_editor->setFont(mono);
    QPalette palette = m_editor->palette();
    // Without a transparent base the editor would paint over the rounded box that paintEvent draws
    // behind it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::softText());
    palette.setColor(QPalette::Highlight, Theme::white(0.25));
    m_editor->setPalette(palette);
    ScrollArea::setUp(m_editor, ScrollArea::Bar::thin);
    // A Tab stop of its own, so that the keyboard can scroll and select the text.
    FocusRing::takeTabFocus(m_editor);
    m_editor->installEventFilter(this);
    Boxes::column(this, 0, {10, 8, 10, 8})->addWidget(m_editor);
}

QString LogView::text() const
{
    return m_editor->toPlainText();
}

void LogView::setText(const QString& text)
{
    m_editor->setPlainText(text);
    scrollToEnd();
}

void LogView::append(const QString& text)
{
    // A cursor placed at the document's end inserts the new text after what is already there,
    // while setPlainText replaces the whole document.
    QTextCursor end(m_editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    scrollToEnd();
}

bool LogView::isAtEnd() const
{
    const QScrollBar* bar = m_editor->verticalScrollBar();
    // When the text fits, the maximum and the value are both 0, so a short text counts as at its
    // end.
    return bar->value() == bar->maximum();
}

void LogView::scrollToEnd()
{
    // Sets the editor's scroll bar to its maximum so that the last line is in view.
    m_editor->verticalScrollBar()->setValue(m_editor->verticalScrollBar()->maximum());
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::roundedRect(rect(), logCornerRadius), Theme::black(0.3));
    // The text's own highlight is the selection's colour: the ring takes the box's.
    if (FocusRing::isShown(m_editor))
        FocusRing::paint(p, this, rect(), logCornerRadius);
}

bool LogView::eventFilter(QObject* watched, QEvent* event)
{
    // The ring belongs to this widget and not to the editor, so the box must repaint on the
    // editor's focus changes, or the ring would appear or vanish late.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // Returns the base result, so the editor still receives and handles every event.
    return QWidget::eventFilter(watched, event);
}

#include "moc_LogView.cpp"
