/*
 * Hands out parts of a fixed byte budget in ticket order: reserve takes the next ticket under the
 * mutex and waits on the condition until that ticket is served and its bytes fit beside those
 * held. A Reservation gives its bytes back through giveBack when it is destroyed or assigned over.
 * A waiter stopped before its turn files its ticket as abandoned, so that skipAbandoned can move
 * the line past it.
 */
#include "platform/formats/DecodingBudget.h"

#include <algorithm>
#include <utility>

DecodingBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodingBudget::Reservation& DecodingBudget::Reservation::operator=(Reservation&& other) noexcept
{
    // Without this check a self-move would give the bytes back and then keep them, so they would
    // be given back twice later.
    if (this != &other) {
        if (m_budget)
            m_budget->giveBack(m_bytes);
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodingBudget::Reservation::~Reservation()
{
    if (m_budget)
        m_budget->giveBack(m_bytes);
}

std::optional<DecodingBudget::Reservation> DecodingBudget::reserve(qint64 bytes, std::stop_token stop)
{
    bytes = std::max<qint64>(0, bytes);
    if (bytes > m_bytes)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    const quint64 ticket = m_nextTicket++;
    // The wait returns false only when stop is requested while the ticket is still unserved or its
    // bytes still do not fit.
    if (!m_changed.wait(lock, stop, [&] { return m_serving == ticket && m_held + bytes <= m_bytes; })) {
        // Out of the line, so that those behind it are not held up by a ticket never served.
        m_abandoned.insert(ticket);
        skipAbandoned();
        m_changed.notify_all();
        return std::nullopt;
    }
    // Example: tickets 3, 4 and 5 exist and 4 was abandoned; serving 3 moves m_serving to 4, and
    // skipAbandoned moves it on to 5.
    ++m_serving;
    skipAbandoned();
    m_held += bytes;
    m_peak = std::max(m_peak, m_held);
    // The next in line may fit beside this one.
    m_changed.notify_all();
    return Reservation(this, bytes);
}

qint64 DecodingBudget::peak() const
{
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

qsizetype DecodingBudget::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return qsizetype(m_nextTicket - m_serving - m_abandoned.size());
}

void DecodingBudget::skipAbandoned()
{
    while (m_abandoned.erase(m_serving) != 0)
        ++m_serving;
}

void DecodingBudget::giveBack(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    m_changed.notify_all();
}
