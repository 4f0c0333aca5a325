#include "ui/dialogs/DialogFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace {

QWidget* dialogOf(QObject* watched)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    return dialog && dialog->isWindow() ? dialog : nullptr;
}

bool canTakeFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// The first control inside `area` that Tab reaches.
QWidget* firstControlIn(QWidget* area)
{
    for (QWidget* next = area->nextInFocusChain(); next && next != area; next = next->nextInFocusChain()) {
        if (area->isAncestorOf(next) && canTakeFocus(next))
            return next;
    }
    return nullptr;
}

} // namespace

DialogFocus::DialogFocus(QObject* parent)
    : QObject(parent)
{
}

bool DialogFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        notePress(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        notePress(false);
        break;
    case QEvent::Show:
        if (QWidget* dialog = dialogOf(watched))
            dialogShown(dialog);
        else if (m_returning && watched == m_returning->opener)
            QMetaObject::invokeMethod(this, &DialogFocus::returnFocus, Qt::QueuedConnection);
        break;
    case QEvent::Hide:
        if (QWidget* dialog = dialogOf(watched))
            dialogHidden(dialog);
        break;
    case QEvent::EnabledChange:
        if (m_returning && watched == m_returning->opener)
            QMetaObject::invokeMethod(this, &DialogFocus::returnFocus, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A press is the user choosing where to be: a focus still waiting to go back
// stays where it is. The press comes to each widget before it acts on it, so
// the key that closes a dialog does not count against its own return.
void DialogFocus::notePress(bool byKeyboard)
{
    m_keyboardLast = byKeyboard;
    m_focusAtPress = QApplication::focusWidget();
    m_returning.reset();
}

void DialogFocus::dialogShown(QWidget* dialog)
{
    m_open.removeIf([](const Opened& open) { return !open.dialog; }); // deleted while shown
    for (const Opened& open : std::as_const(m_open)) {
        if (open.dialog == dialog)
            return;
    }
    Opened open{dialog, m_focusAtPress, {}, m_keyboardLast};
    if (!open.opener || open.opener == dialog || dialog->isAncestorOf(open.opener))
        open.opener = QApplication::focusWidget();
    if (open.opener && (open.opener == dialog || dialog->isAncestorOf(open.opener)))
        open.opener = nullptr;
    for (QWidget* up = open.opener ? open.opener->parentWidget() : nullptr; up; up = up->parentWidget())
        open.around.append(up);
    // Qt rings the focus only once the keyboard has moved it in a window.
    if (m_keyboardLast)
        dialog->setAttribute(Qt::WA_KeyboardFocusChange);
    m_open.append(open);
}

void DialogFocus::dialogHidden(QWidget* dialog)
{
    for (qsizetype i = 0; i < m_open.size(); ++i) {
        if (m_open[i].dialog != dialog)
            continue;
        const Opened open = m_open.takeAt(i);
        if (!open.opener && open.around.isEmpty())
            return;
        m_returning = open;
        if (open.opener)
            connect(open.opener, &QObject::destroyed, this, &DialogFocus::returnFocus, Qt::QueuedConnection);
        returnFocus();
        return;
    }
}

// Back to the opener once it can take the focus; if it is gone, to the first
// control of the nearest part of the window still around it.
void DialogFocus::returnFocus()
{
    if (!m_returning)
        return;
    QWidget* target = nullptr;
    if (QWidget* opener = m_returning->opener) {
        if (!opener->isVisible() || !opener->isEnabled())
            return; // for now: it tells us when that changes
        target = opener;
    } else {
        for (const QPointer<QWidget>& up : std::as_const(m_returning->around)) {
            if (up && up->isVisible()) {
                target = firstControlIn(up);
                break;
            }
        }
    }
    const bool byKeyboard = m_returning->byKeyboard;
    if (m_returning->opener)
        disconnect(m_returning->opener, &QObject::destroyed, this, nullptr);
    m_returning.reset();
    if (!target)
        return;
    if (byKeyboard)
        target->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::OtherFocusReason);
}

#include "moc_DialogFocus.cpp"
