#include "support/HeardEvents.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {
HeardEvents::Listener* listener = nullptr;
} // namespace

HeardEvents::Listener::Listener()
{
    listener = this;
    QAccessible::setActive(true);
}

HeardEvents::Listener::~Listener()
{
    QAccessible::setActive(false);
    listener = nullptr;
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

// Defined in the test program, this takes the place of Qt's own for the calls
// the program's code makes (Qt's calls to itself stay within Qt); it keeps the
// event and hands it on.
void QAccessible::updateAccessibility(QAccessibleEvent* event)
{
    using Update = void (*)(QAccessibleEvent*);
    static const auto update =
        reinterpret_cast<Update>(dlsym(RTLD_NEXT, "_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent"));
    if (!update)
        std::abort();
    if (listener) {
        QAccessible::State changed;
        if (event->type() == QAccessible::StateChanged)
            changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        listener->heard.append({event->type(), event->object(), changed});
    }
    update(event);
}
