/*
 * Turns Shift+F10 into a keyboard context-menu event that is sent to the focused widget and
 * centred on it.
 */
#include "ui/controls/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool isShiftF10(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Other modifiers, such as Ctrl+Shift+F10, and key repeats are let through.
    return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier && !key->isAutoRepeat();
}

} // namespace

ContextMenuKey::ContextMenuKey(QObject* parent)
    : QObject(parent)
{
}

bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event)
{
    // The key reaches the window first and then the focused widget; it is
    // answered once, at the widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!isShiftF10(event) || !widget || widget != QApplication::focusWidget())
        return QObject::eventFilter(watched, event);
    const QPoint middle = widget->rect().center();
    // The menu point is the widget's centre, given in both local and screen coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, middle, widget->mapToGlobal(middle), Qt::ShiftModifier);
    QApplication::sendEvent(widget, &menu);
    // Returning true eats the key press, so the focused widget never gets Shift+F10 as a key.
    return true;
}

#include "moc_ContextMenuKey.cpp"
