#include "support/HeardEvents.h"

// Qt hands events to a handler only while the platform's accessibility is
// active, which offscreen only its own layer can say: Qt's tests of accessibility
// turn it on the same way.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace {

HeardEvents::Listener* activeListener = nullptr;
QAccessible::UpdateHandler handlerBefore = nullptr;

QPlatformAccessibility* platformAccessibility()
{
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

// Keeps the event and hands it on as if no one listened here: to the handler
// there was before or, where there was none, to Qt's own way to the desktop.
void keepAndHandOn(QAccessibleEvent* event)
{
    HeardEvents::Heard heard{event->type(), event->object(), {}, {}};
    if (event->type() == QAccessible::StateChanged)
        heard.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    if (event->type() == QAccessible::ValueChanged)
        heard.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    activeListener->heard.append(heard);
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(handlerBefore);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

HeardEvents::Listener::Listener()
{
    activeListener = this;
    handlerBefore = QAccessible::installUpdateHandler(&keepAndHandOn);
    platformAccessibility()->setActive(true);
}

HeardEvents::Listener::~Listener()
{
    platformAccessibility()->setActive(false);
    QAccessible::installUpdateHandler(handlerBefore);
    activeListener = nullptr;
}

QList<HeardEvents::Heard> HeardEvents::Listener::of(QAccessible::Event type, const QObject* object) const
{
    QList<Heard> found;
    for (const Heard& event : heard) {
        if (event.type == type && event.object == object)
            found.append(event);
    }
    return found;
}
