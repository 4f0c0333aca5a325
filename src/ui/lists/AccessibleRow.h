#pragma once

#include <QAccessibleWidget>

class CheckBox;

// A row of one of the kit's lists (a file, an app, a photo tile), whatever its
// class, as a screen reader reads it: an item of the list, named by its first
// text (its title) and described by the others (the folder, the size, its
// tags); where another row of the window has its title, with the folder it
// shows after it. A row with a check box is that check box, ticked or not; a
// row the list shows selected reads selected; the row the keyboard is on, or
// whose check box it is on, reads focused.
// A badge the row paints by its title (a photo's "Keep") is read with the
// title, from the row's `accessibleBadge` property; the row tells
// AccessibleKit::nameChanged when it changes.
class AccessibleRow : public QAccessibleWidget
{
public:
    static constexpr char badgeProperty[] = "accessibleBadge";

    explicit AccessibleRow(QWidget* row);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QStringList texts() const;
    CheckBox* checkBox() const;
    QList<QWidget*> shownChildren() const;
};
