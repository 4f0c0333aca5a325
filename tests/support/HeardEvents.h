#pragma once

#include <QAccessible>
#include <QList>

class QObject;

// The accessibility events the program's own code sends, as a screen reader
// would hear them. Offscreen no assistive technology can be active, and Qt drops
// every event; while a listener lives, the program's code takes one to be
// listening, and each event it sends is kept before Qt sees it.
namespace HeardEvents {

struct Heard
{
    QAccessible::Event type;
    QObject* object;
    QAccessible::State changed; // of a state change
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
