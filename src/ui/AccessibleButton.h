#pragma once

#include <QAccessibleWidget>

// A button the kit draws, as a screen reader reads it: named as the user sees
// it (its title, with no mnemonic mark taken out of it; an icon-only button by
// its help text; the round action button by its title and subtitle), pressed
// through the reader as by a click. Unless it has help of its own, it is
// described by the texts the screen shows beside it: the card or row it acts on
// (one of four "Review" buttons), or why it is disabled.
class AccessibleButton : public QAccessibleWidget
{
public:
    // The button's name, read from the widget.
    using Name = QString (*)(const QWidget* widget);

    AccessibleButton(QWidget* widget, Name name, QAccessible::Role role = QAccessible::PushButton);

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
    QAccessible::Role m_role;
};
