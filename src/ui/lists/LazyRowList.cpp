#include "ui/lists/LazyRowList.h"

#include "ui/containers/ScrollArea.h"
#include "ui/controls/ReturnKey.h"
#include "ui/lists/AccessibleList.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// Rings the current row from above, so that the row's own background cannot
// cover the ring.
class RowRing : public QWidget
{
public:
    explicit RowRing(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    qreal radius = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FocusRing::paint(painter, this, rect(), radius);
    }
};

namespace {

// The list is the one Tab stop: neither a row nor a button inside one is.
void keepOutOfTabChain(QWidget* row)
{
    row->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : row->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

} // namespace

LazyRowList::LazyRowList(const QString& name, int rowHeight, int spacing, MakeRow makeRow, BindRow bindRow,
                         QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(rowHeight)
    , m_spacing(spacing)
    , m_makeRow(std::move(makeRow))
    , m_bindRow(std::move(bindRow))
    , m_ring(new RowRing(viewport()))
{
    AccessibleList::describe<LazyRowList>();
    setListName(name);
    ScrollArea::setUp(this, ScrollArea::Bar::thin);
    FocusRing::takeTabFocus(this);
    verticalScrollBar()->setSingleStep(rowHeight);
}

void LazyRowList::setListName(const QString& name)
{
    AccessibleList::setName(this, name);
    verticalScrollBar()->setAccessibleName(name);
}

void LazyRowList::setCount(int count)
{
    m_count = std::max(0, count);
    updateScrollRange();
    if (m_current >= m_count) {
        m_current = m_count - 1;
        emit currentChanged(m_current);
    }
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

QList<QWidget*> LazyRowList::rowsInView() const
{
    QList<QWidget*> rows;
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        if (m_indexes[slot] >= 0)
            rows.append(m_rows[slot]);
    }
    return rows;
}

bool LazyRowList::holdsRow(const QWidget* widget) const
{
    return std::find(m_rows.begin(), m_rows.end(), widget) != m_rows.end();
}

// The first and last rows come into view with the padding before and after
// them, so the last one never sits on the list's bottom edge.
void LazyRowList::scrollTo(int index)
{
    const int rowTop = m_padding.top() + index * stride();
    const int top = index == 0 ? 0 : rowTop;
    const int bottom = rowTop + m_rowHeight + (index == m_count - 1 ? m_padding.bottom() : 0);
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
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
    const int rows = m_count > 0 ? m_count * stride() - m_spacing : 0;
    const int content = m_padding.top() + rows + m_padding.bottom();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

void LazyRowList::layoutRows(bool bindAll)
{
    const int scroll = verticalScrollBar()->value();
    const int first = std::max(0, (scroll - m_padding.top()) / stride());
    const int needed = viewport()->height() / stride() + 2;
    while (m_rows.size() < needed) {
        QWidget* row = m_makeRow();
        keepOutOfTabChain(row);
        // The list's row before it is the viewport's child: a screen reader told
        // of it as it arrives reads it as a row.
        m_rows.append(row);
        m_indexes.append(-1);
        row->setParent(viewport());
    }
    const int width = viewport()->width() - m_padding.left() - m_padding.right();
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        QWidget* row = m_rows[slot];
        const int index = first + slot;
        if (index >= m_count) {
            m_indexes[slot] = -1;
            row->hide();
            continue;
        }
        if (bindAll || m_indexes[slot] != index) {
            m_indexes[slot] = index;
            m_bindRow(row, index);
            AccessibleKit::nameChanged(row); // the row reads as the item it shows now
        }
        row->setGeometry(m_padding.left(), m_padding.top() + index * stride() - scroll, width, m_rowHeight);
        row->show();
    }
    placeFocusRing();
}

void LazyRowList::setCurrentIndex(int index)
{
    index = m_count > 0 ? std::clamp(index, 0, m_count - 1) : -1;
    if (index >= 0)
        scrollTo(index);
    if (index != m_current) {
        m_current = index;
        emit currentChanged(index);
        announceCurrent();
    }
    placeFocusRing();
}

// A reader follows the keyboard from row to row: the list keeps the focus, the
// row it is on is the one read.
void LazyRowList::announceCurrent()
{
    if (QWidget* row = hasFocus() ? rowFor(m_current) : nullptr; row && AccessibleKit::isHeard(row))
        AccessibleKit::focusMoved(AccessibleList::rowReading(row));
}

void LazyRowList::setFocusRadius(qreal radius)
{
    m_ring->radius = radius;
    m_ring->update();
}

int LazyRowList::firstVisibleIndex() const
{
    const int top = verticalScrollBar()->value() - m_padding.top();
    return std::max(0, (top + stride() - 1) / stride());
}

int LazyRowList::rowsPerPage() const
{
    return std::max(1, viewport()->height() / stride());
}

void LazyRowList::keyPressEvent(QKeyEvent* event)
{
    const int from = m_current >= 0 ? m_current : firstVisibleIndex();
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentIndex(m_current >= 0 ? from - 1 : from);
        break;
    case Qt::Key_Down:
        setCurrentIndex(m_current >= 0 ? from + 1 : from);
        break;
    case Qt::Key_PageUp:
        setCurrentIndex(from - rowsPerPage());
        break;
    case Qt::Key_PageDown:
        setCurrentIndex(from + rowsPerPage());
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(m_count - 1);
        break;
    case Qt::Key_Space:
        if (m_current >= 0 && !event->isAutoRepeat())
            emit activated(m_current);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_returnActivates) {
            event->ignore();
            return;
        }
        if (m_current >= 0 && ReturnKey::isPress(event))
            emit activated(m_current);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// From the keyboard the menu is the current row's, opened at its middle; the
// pointer's menu reaches the row under it directly. A row without a menu lets
// the event it was handed come back up through the list: it ends here, and
// nothing opens.
void LazyRowList::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_handingMenuToRow)
        return;
    QWidget* row = event->reason() == QContextMenuEvent::Keyboard ? rowFor(m_current) : nullptr;
    if (!row) {
        event->ignore();
        return;
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, row->rect().center(), row->mapToGlobal(row->rect().center()));
    m_handingMenuToRow = true;
    QApplication::sendEvent(row, &menu);
    m_handingMenuToRow = false;
}

void LazyRowList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_current < 0 && m_count > 0)
        setCurrentIndex(firstVisibleIndex());
    placeFocusRing();
    // After the list's own focus event, which Qt sends once the focus has moved.
    QTimer::singleShot(0, this, &LazyRowList::announceCurrent);
}

void LazyRowList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    placeFocusRing();
}

void LazyRowList::placeFocusRing()
{
    QWidget* row = FocusRing::isShown(this) ? rowFor(m_current) : nullptr;
    if (!row || row->isHidden()) {
        m_ring->hide();
        return;
    }
    m_ring->setGeometry(row->geometry());
    m_ring->raise();
    m_ring->show();
    m_ring->update();
}

#include "moc_LazyRowList.cpp"
