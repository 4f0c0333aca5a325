#include "util/JobRunner.h"

#include <QMetaObject>

JobLink::JobLink(QObject* receiver)
    : m_receiver(receiver)
{
}

quint64 JobLink::advance()
{
    std::lock_guard lock(m_mutex);
    return ++m_generation;
}

void JobLink::detach()
{
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
    ++m_generation;
}

bool JobLink::isCurrent(quint64 generation) const
{
    std::lock_guard lock(m_mutex);
    return m_receiver && m_generation == generation;
}

void JobLink::post(quint64 generation, std::function<void()> f)
{
    // Posting under the lock: detach() cannot let the receiver go while an event
    // for it is being queued, and a queued event dies with its receiver.
    std::lock_guard lock(m_mutex);
    if (!m_receiver || m_generation != generation)
        return;
    QMetaObject::invokeMethod(
        m_receiver,
        [link = shared_from_this(), generation, f = std::move(f)] {
            if (link->isCurrent(generation))
                f();
        },
        Qt::QueuedConnection);
}
