#pragma once

#include <QAccessible>
#include <QList>
#include <QVariant>

class QObject;

// The accessibility events sent, as a screen reader would hear them. Offscreen no
// assistive technology is active, and the kit sends no event; while a listener
// lives, accessibility is active, and every event sent is kept on its way.
namespace HeardEvents {

struct Heard
{
    QAccessible::Event type;
    QObject* object;
    QAccessible::State changed; // of a state change
    QVariant value; // of a value change
};

class Listener
{
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    QList<Heard> heard;

    // The events of `type` heard about `object`.
    QList<Heard> of(QAccessible::Event type, const QObject* object) const;
};

} // namespace HeardEvents
