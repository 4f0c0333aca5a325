#pragma once

#include <QAccessibleWidget>

// A scroll area of the kit as a screen reader reads it: only what it holds,
// unless the keyboard can reach it (a long message that scrolls), when it is a
// pane named by the text it holds, so that the reader says it as the focus
// lands there.
class AccessibleScrollArea : public QAccessibleWidget
{
public:
    explicit AccessibleScrollArea(QWidget* area);
    static QAccessibleInterface* make(QWidget* area) { return new AccessibleScrollArea(area); }

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;

private:
    bool takesFocus() const;
};
