/*
 * clicks() attaches a Presser, an event filter owned by the button. The filter turns an
 * unmodified, non-repeated Return or Enter press into click(). isPress() is the shared test for
 * such a key.
 */
#include "ui/controls/ReturnKey.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ReturnKey {

namespace {

class Presser : public QObject
{
public:
    explicit Presser(QAbstractButton* button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored, so keypad Enter counts. Shift, Ctrl or other modifiers
        // let the key pass on.
        const bool modified = (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier;
        if (!isPress(key) || modified)
            return QObject::eventFilter(watched, event);
        if (m_button->isEnabled())
            m_button->click();
        // The key is consumed even when the button is disabled, so it never reaches a dialog's
        // default button.
        return true;
    }

private:
    QAbstractButton* m_button;
};

} // namespace

bool isPress(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat();
}

void clicks(QAbstractButton* button)
{
    new Presser(button);
}

} // namespace ReturnKey
