#pragma once

#include <QAccessibleWidget>

// A button the kit draws, as a screen reader reads it: named as the user sees
// it (its title, with no mnemonic mark taken out of it; an icon-only button by
// its help text; the round action button by its title and subtitle), pressed
// through the reader as by a click. A button in a row or card reads its title
// with the item it acts on (one of four "Review" buttons is "Review Junk",
// AccessibleKit::itemOf). Unless it has help of its own, it is described by the
// texts the screen shows beside it, or why it is disabled.
class AccessibleButton : public QAccessibleWidget
{
public:
    // The button's name, read from the widget.
    using Name = QString (*)(const QWidget* widget);
    // Whether the button reads its name with the item it acts on.
    enum class Item { none, read };

    AccessibleButton(QWidget* widget, Name name, Item item = Item::none,
                     QAccessible::Role role = QAccessible::PushButton);

    // The readings of the kit's buttons.
    static QAccessibleInterface* glassButton(QWidget* widget);
    static QAccessibleInterface* iconButton(QWidget* widget);
    static QAccessibleInterface* actionCircle(QWidget* widget);
    static QAccessibleInterface* chip(QWidget* widget);
    static QAccessibleInterface* textButton(QWidget* widget);
    static QAccessibleInterface* filterMenu(QWidget* widget);
    static QAccessibleInterface* pushButton(QWidget* widget);
    // A clickable area (a row or a line that takes a click): a button while the
    // keyboard can reach it, named by the first text in it.
    static QAccessibleInterface* clickArea(QWidget* widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    Name m_name;
    Item m_item;
    QAccessible::Role m_role;
};
