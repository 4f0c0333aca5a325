/*
 * Serves the kit's CheckBox to screen readers. state() copies the box's on and mixed flags into
 * the accessible state through showTick. text() prefers the widget's own name and description, and
 * otherwise builds both from AccessibleKit::labelTexts. The toggle or press action clicks the box
 * later through AccessibleKit::pressLater.
 */
#include "ui/controls/AccessibleCheck.h"

#include "ui/controls/CheckBox.h"
#include "ui/paint/AccessibleKit.h"

AccessibleCheck::AccessibleCheck(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::CheckBox)
{
}

void AccessibleCheck::showTick(QAccessible::State& state, const CheckBox& box)
{
    state.checkable = true;
    // Mixed overrides on: a box that is both on and mixed reports mixed and not checked, as
    // CheckBox::symbol draws it.
    state.checked = box.isOn() && !box.isMixed();
    state.checkStateMixed = box.isMixed();
}

QAccessible::State AccessibleCheck::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    showTick(state, *static_cast<const CheckBox*>(widget()));
    return state;
}

QString AccessibleCheck::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name && kind != QAccessible::Description)
        return QAccessibleWidget::text(kind);
    QString own = kind == QAccessible::Name ? widget()->accessibleName() : widget()->accessibleDescription();
    if (!own.isEmpty())
        return own;
    // Named and described by one set of texts: the title of its row and the rest.
    const QStringList texts = AccessibleKit::labelTexts(widget());
    return kind == QAccessible::Name ? AccessibleKit::toldApart(widget(), texts.value(0))
                                     : texts.mid(1).join(QStringLiteral(", "));
}

QStringList AccessibleCheck::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // A disabled box offers only the base actions, so a reader is given no toggle for it.
    if (widget()->isEnabled())
        names.prepend(toggleAction());
    return names;
}

void AccessibleCheck::doAction(const QString& action)
{
    if (action == toggleAction() || action == pressAction()) {
        auto* box = static_cast<CheckBox*>(widget());
        AccessibleKit::pressLater(box, [box] { box->click(); });
    } else
        QAccessibleWidget::doAction(action);
}
