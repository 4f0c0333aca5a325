#pragma once

#include <QAccessibleWidget>

// A text the kit paints (TextLabel, Pill, CountBadge) as a screen reader reads
// it: a static text whose name is the whole text, however it is cut, shrunk or
// coloured on screen. A symbol with a tooltip is a picture named by it; a piece
// that shows no text is only a place in the layout.
class AccessibleText : public QAccessibleWidget
{
public:
    explicit AccessibleText(QWidget* widget);
    static QAccessibleInterface* make(QWidget* widget) { return new AccessibleText(widget); }

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
};
