#pragma once

#include <QAccessibleObject>

class QWidget;

// The application as a screen reader reads it: its windows, as Qt lists them,
// and the popups that are windows of their own to the user (the tray's panel,
// with its figures and buttons), which Qt leaves out with the menus. A menu
// needs no place in the tree: its entries are read as the keyboard reaches them.
class AccessibleApplication : public QAccessibleObject
{
public:
    AccessibleApplication();

    // Lists `popup` among the application's windows, read as a window named
    // `name`.
    static void readAsWindow(QWidget* popup, const QString& name);
    // Whether `widget` is such a popup.
    static bool isReadAsWindow(const QWidget* widget);

    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }
};
