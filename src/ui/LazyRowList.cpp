/*
 * Shows a long vertical list with only enough row widgets to cover the viewport, reusing them as
 * it scrolls. makeRow creates a blank row and bindRow fills a row for one item index. m_rows and
 * m_indexes are parallel lists with one entry per slot. layoutRows gives slot k the index first +
 * k, and it binds a slot again only when that index changes or a full rebind is asked for.
 */
#include "ui/LazyRowList.h"

#include "ui/ScrollArea.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

LazyRowList::LazyRowList(int rowHeight, int spacing, MakeRow makeRow, BindRow bindRow, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(rowHeight)
    , m_spacing(spacing)
    , m_makeRow(std::move(makeRow))
    , m_bindRow(std::move(bindRow))
{
    ScrollArea::setUp(this, ScrollArea::Bar::thin);
    verticalScrollBar()->setSingleStep(rowHeight);
}

void LazyRowList::setCount(int count)
{
    m_count = std::max(0, count);
    updateScrollRange();
    layoutRows(true);
}

void LazyRowList::rebind()
{
    layoutRows(true);
}

void LazyRowList::setPadding(const QMargins& padding)
{
    m_padding = padding;
    updateScrollRange();
    layoutRows(false);
}

QWidget* LazyRowList::rowFor(int index) const
{
    const int slot = m_indexes.indexOf(index);
    // Unused slots hold -1, so the index >= 0 test keeps a request for -1 from returning a hidden
    // row.
    return index >= 0 && slot >= 0 ? m_rows[slot] : nullptr;
}

int LazyRowList::indexOf(const QWidget* row) const
{
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        if (m_rows[slot] == row)
            return m_indexes[slot];
    }
    return -1;
}

void LazyRowList::scrollTo(int index)
{
    // Scrolls as little as needed: up, so the row's top meets the viewport top, or down, so its
    // bottom meets the viewport bottom. A row already fully in view leaves the position unchanged.
    const int top = m_padding.top() + index * stride();
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
}

void LazyRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows(false);
}

void LazyRowList::scrollContentsBy(int, int)
{
    layoutRows(false);
}

void LazyRowList::updateScrollRange()
{
    // The last row has no spacing after it, hence one m_spacing is subtracted; an empty list
    // contributes no height.
    const int rows = m_count > 0 ? m_count * stride() - m_spacing : 0;
    const int content = m_padding.top() + rows + m_padding.bottom();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

void LazyRowList::layoutRows(bool bindAll)
{
    const int scroll = verticalScrollBar()->value();
    // Integer division gives the item under the viewport's top edge; while the scroll is still
    // within the top padding the result clamps to 0.
    const int first = std::max(0, (scroll - m_padding.top()) / stride());
    // Two extra slots cover rows cut off at the top and bottom. Slots are only ever added, so
    // after the viewport shrinks the spare rows are bound and placed below the visible area.
    const int needed = viewport()->height() / stride() + 2;
    while (m_rows.size() < needed) {
        QWidget* row = m_makeRow();
        row->setParent(viewport());
        m_rows.append(row);
        m_indexes.append(-1);
    }
    const int width = viewport()->width() - m_padding.left() - m_padding.right();
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        QWidget* row = m_rows[slot];
        const int index = first + slot;
        // Slots past the last item are marked -1, so rowFor and indexOf no longer report them.
        if (index >= m_count) {
            m_indexes[slot] = -1;
            row->hide();
            continue;
        }
        if (bindAll || m_indexes[slot] != index) {
            m_indexes[slot] = index;
            m_bindRow(row, index);
        }
        row->setGeometry(m_padding.left(), m_padding.top() + index * stride() - scroll, width, m_rowHeight);
        row->show();
    }
}
