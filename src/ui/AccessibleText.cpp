/*
 * Reads a kit text widget as static text named by what it shows. With nothing shown, it reports
 * the generic Client role instead.
 */
#include "ui/AccessibleText.h"

#include "ui/AccessibleKit.h"

AccessibleText::AccessibleText(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::StaticText)
{
}

QAccessible::Role AccessibleText::role() const
{
    return AccessibleKit::shownText(widget()).isEmpty() ? QAccessible::Client : QAccessible::StaticText;
}

QString AccessibleText::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return AccessibleKit::shownText(widget());
    return QAccessibleWidget::text(kind);
}
