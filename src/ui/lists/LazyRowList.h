#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>

#include <functional>

// A vertical list of equally high rows that builds only the rows in view: a
// small pool of row widgets is bound to whichever indexes are visible as the
// list scrolls, so a list of thousands costs no more than a screenful.
//
// The list is one Tab stop however long it is: the keyboard moves a current
// row (arrows, Page Up/Down, Home, End), which shows the focus ring while the
// list has focus; Space activates it (Return and Enter too, where the list says
// so) and the menu key or Shift+F10 opens its context menu. Nothing inside the
// rows takes the focus.
class QContextMenuEvent;
class QKeyEvent;
class RowRing;

class LazyRowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using MakeRow = std::function<QWidget*()>;
    // Shows item `index` in a row made by MakeRow.
    using BindRow = std::function<void(QWidget* row, int index)>;

    // `name` says what the list lists ("Large files", the folder shown): a screen
    // reader names the list and its scroll bar by it.
    LazyRowList(const QString& name, int rowHeight, int spacing, MakeRow makeRow, BindRow bindRow,
                QWidget* parent = nullptr);

    // Names the list anew (it shows another folder).
    void setListName(const QString& name);

    int count() const { return m_count; }
    // Sets the number of items and binds every visible row anew.
    void setCount(int count);
    // Binds every visible row anew (the items changed, not their number).
    void rebind();
    // Space around the rows inside the scrolled area.
    void setPadding(const QMargins& padding);

    // The row now showing item `index`; nullptr when that item is out of view.
    QWidget* rowFor(int index) const;
    // The item a row now shows; -1 for none.
    int indexOf(const QWidget* row) const;
    // The rows in view, in the order of their items.
    QList<QWidget*> rowsInView() const;
    // Whether `widget` is one of the list's row widgets, in view or not.
    bool holdsRow(const QWidget* widget) const;
    // Scrolls so that item `index` is in view.
    void scrollTo(int index);

    // The item the keyboard is on; -1 for none.
    int currentIndex() const { return m_current; }
    // Moves the keyboard to item `index` (kept within the list) and scrolls to it.
    void setCurrentIndex(int index);
    // The corner radius of the rows, for the focus ring.
    void setFocusRadius(qreal radius);
    // Return and Enter activate the current row as Space does. Off by default:
    // where a tick is what Space changes, Return belongs to the window.
    void setReturnActivates(bool activates) { m_returnActivates = activates; }

signals:
    void currentChanged(int index);
    // Space (and Return, when asked for) on the current item.
    void activated(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int stride() const { return m_rowHeight + m_spacing; }
    void updateScrollRange();
    void layoutRows(bool bindAll);
    void placeFocusRing();
    void announceCurrent();
    int firstVisibleIndex() const;
    int rowsPerPage() const;

    int m_rowHeight;
    int m_spacing;
    MakeRow m_makeRow;
    BindRow m_bindRow;
    QMargins m_padding;
    int m_count = 0;
    QList<QWidget*> m_rows;
    QList<int> m_indexes; // item shown by each row of m_rows, -1 for none
    int m_current = -1;
    bool m_returnActivates = false;
    bool m_handingMenuToRow = false;
    RowRing* m_ring;
};
