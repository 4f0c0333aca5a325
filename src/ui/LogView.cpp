/*
 * Wraps a read-only but selectable plain-text editor in a fixed-height box with a rounded, dark,
 * translucent background. The editor's base colour is transparent so that the background shows
 * through. setText and append both move the view to the end afterwards; isAtEnd lets a caller
 * check the position before a change.
 */
#include "ui/LogView.h"

#include "ui/Boxes.h"
#include "ui/ScrollArea.h"
#include "ui/Shapes.h"
#include "ui/Theme.h"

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
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    m_editor->setFont(mono);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::softText());
    palette.setColor(QPalette::Highlight, Theme::white(0.25));
    m_editor->setPalette(palette);
    ScrollArea::setUp(m_editor, ScrollArea::Bar::thin);
    // The 10 and 8 point margins inset the editor from the rounded corners painted behind it.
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
    // The text goes in through a cursor at the document end, so no line break is added; any
    // newlines must be in the appended text itself.
    QTextCursor end(m_editor->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    scrollToEnd();
}

bool LogView::isAtEnd() const
{
    const QScrollBar* bar = m_editor->verticalScrollBar();
    // The view counts as at the end only when the scroll bar sits exactly at its maximum, and that
    // includes a log too short to scroll.
    return bar->value() == bar->maximum();
}

void LogView::scrollToEnd()
{
    m_editor->verticalScrollBar()->setValue(m_editor->verticalScrollBar()->maximum());
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::roundedRect(rect(), logCornerRadius), Theme::black(0.3));
}

#include "moc_LogView.cpp"
