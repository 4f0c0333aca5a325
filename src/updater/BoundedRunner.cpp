/*
 * Starts waiting tasks in order until the limit is reached. Each task's finish callback frees a
 * slot and runs the queue again. A flag stops a task that finishes during its own start from
 * nesting a second loop; the outer loop picks up the freed slot instead.
 */
#include "updater/BoundedRunner.h"

#include <algorithm>
#include <memory>

BoundedRunner::BoundedRunner(int limit)
    : m_limit(std::max(1, limit))
{
}

void BoundedRunner::add(Task task)
{
    m_waiting.push_back(std::move(task));
    startWaiting();
}

void BoundedRunner::startWaiting()
{
    if (m_starting)
        return; // a task that finished at once: the loop below starts the next
    m_starting = true;
    while (m_inFlight < m_limit && !m_waiting.empty()) {
        Task task = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_inFlight;
        // The flag is shared by every copy of the callback, so a second call from any copy does
        // nothing.
        auto called = std::make_shared<bool>(false);
        task([this, called] {
            if (*called)
                return; // once only
            *called = true;
            taskFinished();
        });
    }
    m_starting = false;
    if (isIdle() && m_onIdle)
        m_onIdle();
}

void BoundedRunner::taskFinished()
{
    --m_inFlight;
    startWaiting();
}
