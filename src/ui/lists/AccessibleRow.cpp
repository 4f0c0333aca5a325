/*
 * Reads one row of a list as an item whose parent is its list. A check box visible in the row
 * decides its role, its ticked state and a toggle action, and is left out of its children, so the
 * row and the box read as one. The name and description come from the texts the row shows, with
 * the first one as the name. Focus comes from the list's keyboard row or from the box, and both
 * actions go through AccessibleKit::pressLater.
 */
#include "ui/lists/AccessibleRow.h"

#include "ui/controls/AccessibleCheck.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ClickArea.h"
#include "ui/lists/AccessibleList.h"
#include "ui/lists/RowBackground.h"
#include "ui/paint/AccessibleKit.h"

AccessibleRow::AccessibleRow(QWidget* row)
    : QAccessibleWidget(row, QAccessible::ListItem)
{
}

// The list, not the viewport the row lies in.
QAccessibleInterface* AccessibleRow::parent() const
{
    if (QWidget* list = AccessibleList::listOfRow(widget()))
        return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
}

// What the row holds, less the check box it stands for itself.
QList<QWidget*> AccessibleRow::shownChildren() const
{
    const CheckBox* box = checkBox();
    QList<QWidget*> children;
    for (QObject* child : widget()->children()) {
        // The box and any child window are left out. The list is built again on each call in the
        // same child order, so childCount, child and indexOfChild agree.
        if (child->isWidgetType() && child != box && !static_cast<QWidget*>(child)->isWindow())
            children.append(static_cast<QWidget*>(child));
    }
    return children;
}

int AccessibleRow::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface* AccessibleRow::child(int index) const
{
    return QAccessible::queryAccessibleInterface(shownChildren().value(index));
}

int AccessibleRow::indexOfChild(const QAccessibleInterface* child) const
{
    return child ? int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
}

QAccessible::Role AccessibleRow::role() const
{
    return checkBox() ? QAccessible::CheckBox : QAccessible::ListItem;
}

QStringList AccessibleRow::texts() const
{
    QStringList texts = AccessibleKit::textsIn(widget());
    // The row's own shown text, collapsed to single spaces, goes first and so becomes the name;
    // the children's texts follow and make the description.
    if (const QString own = AccessibleKit::shownText(widget()).simplified(); !own.isEmpty())
        texts.prepend(own);
    return texts;
}

CheckBox* AccessibleRow::checkBox() const
{
    // The first box visible relative to the row counts; a row whose boxes are all hidden stays a
    // plain item.
    for (CheckBox* box : widget()->findChildren<CheckBox*>()) {
        if (box->isVisibleTo(widget()))
            return box;
    }
    return nullptr;
}

QAccessible::State AccessibleRow::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Every row is selectable, but only a RowBackground knows whether it is selected; other rows
    // keep the base state's value.
    state.selectable = true;
    if (const auto* background = qobject_cast<const RowBackground*>(widget()))
        state.selected = background->isSelected();
    if (const CheckBox* box = checkBox())
        AccessibleCheck::showTick(state, *box);
    const QWidget* list = AccessibleList::listOfRow(widget());
    // While the list takes no focus, its rows read as unfocusable; otherwise only the keyboard's
    // row reads focused.
    if (list && list->focusPolicy() != Qt::NoFocus) {
        state.focusable = true;
        state.focused = AccessibleList::focusedRow(list) == widget();
    }
    // A tile's own check box takes the keyboard, and the tile reads as that box.
    if (const CheckBox* box = checkBox(); box && box->focusPolicy() != Qt::NoFocus) {
        state.focusable = true;
        state.focused = state.focused || box->hasFocus();
    }
    return state;
}

QString AccessibleRow::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        QString name = widget()->accessibleName();
        if (!name.isEmpty())
            return name;
        // The name is an explicit accessibleName if one is set, else AccessibleKit::itemShownBy,
        // else the first shown text. The badge is added only to a derived name, so a title and a
        // badge of Keep read as the title followed by ", Keep".
        name = AccessibleKit::itemShownBy(widget());
        if (name.isEmpty())
            name = texts().value(0);
        if (const QString badge = widget()->property(badgeProperty).toString(); !badge.isEmpty())
            name += QStringLiteral(", ") + badge;
        return name;
    }
    if (kind == QAccessible::Description)
        return texts().mid(1).join(QStringLiteral(", "));
    return QAccessibleWidget::text(kind);
}

QStringList AccessibleRow::actionNames() const
{
    QStringList names;
    // A row can offer both actions: toggle for its box, and press when the row is a ClickArea.
    if (checkBox())
        names.append(toggleAction());
    if (qobject_cast<const ClickArea*>(widget()))
        names.append(pressAction());
    return names;
}

void AccessibleRow::doAction(const QString& action)
{
    if (action == toggleAction()) {
        if (CheckBox* box = checkBox())
            AccessibleKit::pressLater(box, [box] { box->click(); });
    } else if (action == pressAction() && qobject_cast<ClickArea*>(widget())) {
        QWidget* row = widget();
        // clicked is invoked on the row by name.
        AccessibleKit::pressLater(row, [row] { QMetaObject::invokeMethod(row, "clicked"); });
    }
}
