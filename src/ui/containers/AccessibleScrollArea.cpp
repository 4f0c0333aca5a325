/*
 * A kit scroll area reads as a plain client, unless its focus policy includes Tab; then it reads
 * as a pane named by its own accessible name, or else by the texts inside it.
 */
#include "ui/containers/AccessibleScrollArea.h"

#include "ui/paint/AccessibleKit.h"

AccessibleScrollArea::AccessibleScrollArea(QWidget* area)
    : QAccessibleWidget(area, QAccessible::Client)
{
}

bool AccessibleScrollArea::takesFocus() const
{
    return widget()->focusPolicy() & Qt::TabFocus;
}

QAccessible::Role AccessibleScrollArea::role() const
{
    return takesFocus() ? QAccessible::Pane : QAccessible::Client;
}

QString AccessibleScrollArea::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && takesFocus()) {
        const QString own = widget()->accessibleName();
        // The texts inside are joined by single spaces.
        return own.isEmpty() ? AccessibleKit::textsIn(widget()).join(u' ') : own;
    }
    return QAccessibleWidget::text(kind);
}
