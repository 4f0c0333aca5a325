#include "platform/processes/DisplayDeadlines.h"

#include <algorithm>

#include <sys/socket.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// The lock, held by a thread that watches or forgets. ThreadSanitizer stops
// following the locks of a thread once it has started a program while others ran
// (as a test starts its applications); it is shown here the order the lock keeps
// between such a thread and the keeper.
class Held
{
public:
    explicit Held(std::mutex& mutex)
        : m_lock(mutex)
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(&mutex);
#endif
    }
    ~Held()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(m_lock.mutex());
#endif
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
};

} // namespace

DisplayDeadlines::~DisplayDeadlines()
{
    {
        const Held held(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_one();
    if (m_keeper.joinable())
        m_keeper.join();
}

DisplayDeadlines::Ticket DisplayDeadlines::watch(int socket, Clock::time_point deadline)
{
    Ticket ticket = 0;
    {
        const Held held(m_mutex);
        if (!m_keeper.joinable())
            m_keeper = std::thread(&DisplayDeadlines::keep, this);
        ticket = m_nextTicket++;
        m_watches.emplace(ticket, Watch{socket, deadline});
    }
    m_changed.notify_one();
    return ticket;
}

void DisplayDeadlines::forget(Ticket ticket)
{
    // The keeper shuts sockets down only while it holds the lock.
    const Held held(m_mutex);
    m_watches.erase(ticket);
}

qsizetype DisplayDeadlines::watching() const
{
    const Held held(m_mutex);
    return qsizetype(m_watches.size());
}

void DisplayDeadlines::keep()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point nearest = shutDownDue(Clock::now());
        if (nearest == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, nearest);
    }
}

// Shutting the reading side down, not both: libxcb's next write then raises no
// SIGPIPE, and the end of file alone wakes its wait.
DisplayDeadlines::Clock::time_point DisplayDeadlines::shutDownDue(Clock::time_point now)
{
    Clock::time_point nearest = Clock::time_point::max();
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (watch->second.deadline <= now) {
            ::shutdown(watch->second.socket, SHUT_RD);
            watch = m_watches.erase(watch);
        } else {
            nearest = std::min(nearest, watch->second.deadline);
            ++watch;
        }
    }
    return nearest;
}
