/*
 * Reads the kit's lists for screen readers by branching on the list's class. The child count, the
 * row at an index and a row's index are each answered from a LazyRowList's rows in view, a
 * TileGrid's tiles or the rows a LazyColumn has made. The static helpers are shared with
 * AccessibleRow: listOfRow finds a row's list, focusedRow finds the keyboard's row, and rowReading
 * makes sure a row's reading is an AccessibleRow. The name is kept as a property, so naming a list
 * makes no reading.
 */
#include "ui/lists/AccessibleList.h"

#include "ui/lists/AccessibleRow.h"
#include "ui/lists/LazyColumn.h"
#include "ui/lists/LazyRowList.h"
#include "ui/lists/TileGrid.h"

AccessibleList::AccessibleList(QWidget* list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

namespace {

constexpr char nameProperty[] = "accessibleListName";

} // namespace

void AccessibleList::setName(QWidget* list, const QString& name)
{
    // An unchanged name writes nothing and sends readers no name-change notice.
    if (list->property(nameProperty).toString() == name)
        return;
    list->setProperty(nameProperty, name);
    AccessibleKit::nameChanged(list);
}

QString AccessibleList::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return widget()->property(nameProperty).toString();
    return QAccessibleWidget::text(kind);
}

QAccessibleInterface* AccessibleList::makeRow(QWidget* row)
{
    return new AccessibleRow(row);
}

QWidget* AccessibleList::listOfRow(const QWidget* widget)
{
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    // A LazyRowList's rows lie one level deeper, in a child of the list, so the grandparent is
    // checked; TileGrid and LazyColumn rows are direct children. Each list is asked whether it
    // holds the widget, so any other child of the same parent is no row.
    if (auto* lazy = qobject_cast<LazyRowList*>(parent->parentWidget()); lazy && lazy->holdsRow(widget))
        return lazy;
    if (auto* grid = qobject_cast<TileGrid*>(parent); grid && grid->tiles().contains(const_cast<QWidget*>(widget)))
        return grid;
    if (auto* column = qobject_cast<LazyColumn*>(parent); column && column->indexOf(widget) >= 0)
        return column;
    return nullptr;
}

int AccessibleList::rowCount() const
{
    if (const auto* lazy = qobject_cast<const LazyRowList*>(widget()))
        return int(lazy->rowsInView().size());
    if (const auto* grid = qobject_cast<const TileGrid*>(widget()))
        return int(grid->tiles().size());
    // LazyColumn gives no count, so rows are counted from 0 up to the first index rowAt has no row
    // for. With rows 0, 1 and 2 made but not 3, the count is 3, and rows after a gap are not
    // counted.
    int made = 0;
    if (const auto* column = qobject_cast<const LazyColumn*>(widget())) {
        while (column->rowAt(made))
            ++made;
    }
    return made;
}

QWidget* AccessibleList::rowAt(int index) const
{
    // value() gives nullptr for an index out of range, so a reader asking past the end gets no
    // child.
    if (const auto* lazy = qobject_cast<const LazyRowList*>(widget()))
        return lazy->rowsInView().value(index);
    if (const auto* grid = qobject_cast<const TileGrid*>(widget()))
        return grid->tiles().value(index);
    if (const auto* column = qobject_cast<const LazyColumn*>(widget()))
        return column->rowAt(index);
    return nullptr;
}

int AccessibleList::indexOfRow(QWidget* row) const
{
    if (const auto* lazy = qobject_cast<const LazyRowList*>(widget()))
        return int(lazy->rowsInView().indexOf(row));
    if (const auto* grid = qobject_cast<const TileGrid*>(widget()))
        return int(grid->tiles().indexOf(row));
    if (const auto* column = qobject_cast<const LazyColumn*>(widget()))
        return column->indexOf(row);
    return -1;
}

QWidget* AccessibleList::focusedRow(const QWidget* list)
{
    const auto* lazy = qobject_cast<const LazyRowList*>(list);
    // Only a LazyRowList is asked for a keyboard row; for a TileGrid or LazyColumn this is always
    // nullptr, and focusChild falls back to the widget's own.
    return lazy && lazy->hasFocus() ? lazy->rowFor(lazy->currentIndex()) : nullptr;
}

// Qt makes a widget's reading when the first event about it is sent, which may
// be while the widget is being made, before it is a row of its list: that
// reading, of its own class, is made again.
QAccessibleInterface* AccessibleList::rowReading(QWidget* row)
{
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(row);
    if (reading && !dynamic_cast<AccessibleRow*>(reading)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(reading));
        reading = QAccessible::queryAccessibleInterface(row);
    }
    return reading;
}

int AccessibleList::childCount() const
{
    return rowCount();
}

QAccessibleInterface* AccessibleList::child(int index) const
{
    QWidget* row = rowAt(index);
    return row ? rowReading(row) : nullptr;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const
{
    return child ? indexOfRow(qobject_cast<QWidget*>(child->object())) : -1;
}

QAccessibleInterface* AccessibleList::childAt(int x, int y) const
{
    // The point is mapped from the screen into the list. The walk goes up from the deepest widget
    // under it to the first one that is a row of this list, so a hit on a row's label still gives
    // the row; it stops at the list itself.
    for (QWidget* hit = widget()->childAt(widget()->mapFromGlobal(QPoint(x, y))); hit && hit != widget();
         hit = hit->parentWidget()) {
        if (listOfRow(hit) == widget())
            return rowReading(hit);
    }
    return nullptr;
}

QAccessibleInterface* AccessibleList::focusChild() const
{
    if (QWidget* row = focusedRow(widget()))
        return rowReading(row);
    return QAccessibleWidget::focusChild();
}
