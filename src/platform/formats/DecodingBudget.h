#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>

// The memory that decoding pictures may hold at once, however many threads decode:
// a decode reserves what its picture's header says it will hold, waits while that
// is more than is free, and gives it back when it ends. One that asks more than the
// whole budget is never let in, and one whose work is stopped stops waiting.
// Reservations are let in in the order they were asked for, so a large one is not
// passed over for ever by small ones: a thread that holds one must not ask for
// another, which may wait behind one waiting for its own. Any thread.
//
// Usage:
//
//     const std::optional<DecodingBudget::Reservation> held = budget.reserve(bytes, stop);
//     if (!held)
//         return {};          // more than the whole budget, or stopped
//     return reader.read();   // given back when `held` goes
class DecodingBudget
{
public:
    explicit DecodingBudget(qint64 bytes) : m_bytes(bytes) {}
    DecodingBudget(const DecodingBudget&) = delete;
    DecodingBudget& operator=(const DecodingBudget&) = delete;

    class Reservation
    {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

    private:
        friend class DecodingBudget;
        Reservation(DecodingBudget* budget, qint64 bytes) : m_budget(budget), m_bytes(bytes) {}

        DecodingBudget* m_budget = nullptr;
        qint64 m_bytes = 0;
    };

    // `bytes` of the budget once they are free (a negative count asks for none);
    // nothing, at once, when they are more than the whole budget, and nothing as soon
    // as `stop` is requested while they are not.
    std::optional<Reservation> reserve(qint64 bytes, std::stop_token stop = {});

    qint64 bytes() const { return m_bytes; }
    // The most that was held at once.
    qint64 peak() const;
    // How many reservations are waiting.
    qsizetype waiting() const;

private:
    void giveBack(qint64 bytes);
    // Moves the line past the tickets whose reservations stopped waiting.
    void skipAbandoned();

    const qint64 m_bytes;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    qint64 m_held = 0;
    qint64 m_peak = 0;
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
    std::set<quint64> m_abandoned;
};
