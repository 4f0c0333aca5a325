/*
 * Entries from any thread are collected under one mutex and passed to the sink by a jthread of the
 * batcher's own. That thread sleeps until something waits, then keeps the batch open until one
 * interval after the previous hand-off. finish stops it and returns what is left.
 */
#include "spacemap/SizeBatches.h"

#include <utility>

SizeBatches::SizeBatches(Sink sink, std::chrono::milliseconds interval)
    : m_sink(std::move(sink))
    , m_interval(interval)
    , m_thread([this](std::stop_token stop) { handOn(std::move(stop)); })
{
}

SizeBatches::~SizeBatches()
{
    finish();
}

void SizeBatches::add(SizedEntry entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.append(entry);
    }
    m_arrived.notify_one();
}

QList<SizedEntry> SizeBatches::finish()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    return std::exchange(m_waiting, {});
}

void SizeBatches::handOn(std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    // Set one interval in the past, so the first entry goes without delay.
    Clock::time_point last = Clock::now() - m_interval;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_arrived.wait(lock, stop, [this] { return !m_waiting.isEmpty(); }))
            return;
        // Whatever else arrives until one interval after the last batch goes along.
        m_arrived.wait_until(lock, stop, last + m_interval, [] { return false; });
        if (stop.stop_requested())
            return;
        QList<SizedEntry> batch = std::exchange(m_waiting, {});
        // The sink runs unlocked, so add never waits for it.
        lock.unlock();
        m_sink(std::move(batch));
        last = Clock::now();
        lock.lock();
    }
}
