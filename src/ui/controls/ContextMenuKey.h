#pragma once

#include <QObject>

// Shift+F10 opens the context menu of whatever has the keyboard focus, as the
// menu key does: a context-menu event from the keyboard goes to the focused
// widget and, unless it takes it, on to its parents. Installed once on the
// application.
class ContextMenuKey : public QObject
{
    Q_OBJECT

public:
    explicit ContextMenuKey(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
