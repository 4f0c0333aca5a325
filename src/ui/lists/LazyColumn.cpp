#include "ui/lists/LazyColumn.h"

#include "ui/controls/TabOrder.h"
#include "ui/lists/AccessibleList.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

LazyColumn::LazyColumn(const QString& name, int rowHeight, MakeRow makeRow, QWidget* parent)
    : QWidget(parent)
    , m_rowHeight(std::max(1, rowHeight))
    , m_makeRow(std::move(makeRow))
{
    AccessibleList::describe<LazyColumn>();
    AccessibleList::setName(this, name);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LazyColumn::setCount(int count)
{
    for (QWidget* row : std::as_const(m_rows)) {
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    m_rows = QList<QWidget*>(std::max(0, count), nullptr);
    updateGeometry();
    fillVisible();
}

QWidget* LazyColumn::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

QList<std::pair<int, QWidget*>> LazyColumn::madeRows() const
{
    QList<std::pair<int, QWidget*>> made;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i])
            made.append({i, m_rows[i]});
    }
    return made;
}

// A row lies where its item's place in the column is, once it is placed.
int LazyColumn::indexOf(const QWidget* row) const
{
    if (const int placed = row ? row->y() / m_rowHeight : -1; rowAt(placed) == row)
        return placed;
    return row ? int(m_rows.indexOf(const_cast<QWidget*>(row))) : -1;
}

void LazyColumn::setTabAnchor(QWidget* anchor)
{
    m_anchor = anchor;
    chainTabOrder();
}

void LazyColumn::fillVisible()
{
    m_fillQueued = false;
    if (!isVisible() || m_rows.isEmpty())
        return;
    // Every row down to what the scroll area (or the window) shows of the
    // column, and a screenful beyond: rows are made top down, with no gap Tab
    // could jump over, and Tab always finds the next row made.
    const QWidget* frame = m_watched ? m_watched->viewport() : window();
    const QRect shown = QRect(mapFrom(frame, QPoint(0, 0)), frame->size()) & rect();
    if (shown.isEmpty())
        return;
    const int last = std::min(int(m_rows.size()) - 1, (shown.bottom() + frame->height()) / m_rowHeight);
    bool made = false;
    for (int i = 0; i <= last; ++i) {
        if (m_rows[i])
            continue;
        QWidget* row = m_makeRow(i);
        // A row in its place before it is a child, as a screen reader reads it.
        m_rows[i] = row;
        row->setParent(this);
        row->setGeometry(0, i * m_rowHeight, width(), m_rowHeight);
        row->show();
        made = true;
    }
    if (made)
        chainTabOrder();
}

void LazyColumn::chainTabOrder()
{
    QList<QWidget*> stops{m_anchor};
    for (QWidget* row : std::as_const(m_rows)) {
        if (row)
            stops.append(row->findChildren<QWidget*>());
    }
    TabOrder::chain(stops);
}

void LazyColumn::watchScrolling()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(up);
    if (area == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched->verticalScrollBar(), nullptr, this, nullptr);
    m_watched = area;
    if (area)
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::fillVisible);
}

QSize LazyColumn::sizeHint() const
{
    return QSize(0, int(m_rows.size()) * m_rowHeight);
}

QSize LazyColumn::minimumSizeHint() const
{
    return sizeHint();
}

void LazyColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchScrolling();
    chainTabOrder();
    fillVisible();
}

void LazyColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* row : std::as_const(m_rows)) {
        if (row)
            row->resize(width(), m_rowHeight);
    }
    fillVisible();
}

// Anything that brings rows not made yet into view (a card above folding, the
// window growing) repaints where they belong: they are made then.
void LazyColumn::paintEvent(QPaintEvent* event)
{
    const int first = std::max(0, event->rect().top() / m_rowHeight);
    const int last = std::min(int(m_rows.size()) - 1, event->rect().bottom() / m_rowHeight);
    bool missing = false;
    for (int i = first; i <= last && !missing; ++i)
        missing = !m_rows[i];
    if (missing && !m_fillQueued) {
        m_fillQueued = true;
        QTimer::singleShot(0, this, &LazyColumn::fillVisible);
    }
}

#include "moc_LazyColumn.cpp"
