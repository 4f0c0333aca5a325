#pragma once

#include <QAccessibleWidget>

class CheckBox;

// The kit's check box as a screen reader reads it: a check box, ticked, unticked
// or mixed, named by the title of the row or card it ticks and described by the
// row's other texts (the size, the reason). Made once per item, it reads as
// AccessibleKit::toldApart says: with its folder where another item shares the
// name, with its group ("Firefox: Cookies").
class AccessibleCheck : public QAccessibleWidget
{
public:
    explicit AccessibleCheck(QWidget* widget);
    static QAccessibleInterface* make(QWidget* widget) { return new AccessibleCheck(widget); }

    // Marks `state` checkable, and ticked, unticked or mixed as `box` is.
    static void showTick(QAccessible::State& state, const CheckBox& box);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
};
