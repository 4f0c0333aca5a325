#include "ui/paint/AccessibleText.h"

#include "ui/paint/AccessibleKit.h"
#include "ui/paint/SymbolImage.h"

namespace {

// What a symbol means where the screen says it in a tooltip (the lock of a task
// that asks for a password); a symbol without one only decorates.
QString meaningOf(const QWidget* widget)
{
    return qobject_cast<const SymbolImage*>(widget) ? widget->toolTip() : QString();
}

} // namespace

AccessibleText::AccessibleText(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::StaticText)
{
}

QAccessible::Role AccessibleText::role() const
{
    if (!meaningOf(widget()).isEmpty())
        return QAccessible::Graphic;
    return AccessibleKit::shownText(widget()).isEmpty() ? QAccessible::Client : QAccessible::StaticText;
}

QString AccessibleText::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        const QString meaning = meaningOf(widget());
        return meaning.isEmpty() ? AccessibleKit::shownText(widget()) : meaning;
    }
    if (kind == QAccessible::Description && !meaningOf(widget()).isEmpty())
        return {}; // the tooltip is its name
    return QAccessibleWidget::text(kind);
}
