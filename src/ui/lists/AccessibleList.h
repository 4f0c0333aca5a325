#pragma once

#include "ui/paint/AccessibleKit.h"

#include <QAccessibleWidget>

// One of the kit's lists (LazyRowList, TileGrid, LazyColumn) as a screen reader
// reads it: a list whose children are its rows, read as items (AccessibleRow).
// A list that makes only the rows in view exposes only those: a list of
// thousands costs a reader no more than a screenful, and the keyboard's row is
// always in view. The row the keyboard is on is the list's focused child.
class AccessibleList : public QAccessibleWidget
{
public:
    explicit AccessibleList(QWidget* list);
    static QAccessibleInterface* make(QWidget* list) { return new AccessibleList(list); }

    // Says once that `List` is one of the kit's lists, read as a list and its rows
    // as items of it.
    template <class List>
    static void describe()
    {
        AccessibleKit::describe<List>(&make);
        AccessibleKit::describeRows(&listOfRow, &makeRow);
    }

    // Names `list` by what it lists, as it is made (a property: a grid made for
    // each of a hundred groups makes no reading until a reader asks for one).
    static void setName(QWidget* list, const QString& name);

    // The list of the kit whose row `widget` is; nullptr when it is none's.
    static QWidget* listOfRow(const QWidget* widget);
    // The row the keyboard is on while `list` has the focus; nullptr otherwise.
    static QWidget* focusedRow(const QWidget* list);
    // The reading of `row`, a row of a list, as an item of it.
    static QAccessibleInterface* rowReading(QWidget* row);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    static QAccessibleInterface* makeRow(QWidget* row);
    // The rows the list has made, in the order of their items: those in view of
    // a LazyRowList, every tile of a TileGrid, the rows a LazyColumn has made
    // (from its first one down, without a gap).
    int rowCount() const;
    QWidget* rowAt(int index) const;
    int indexOfRow(QWidget* row) const;
};
