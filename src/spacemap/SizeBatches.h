#pragma once

#include <QList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

// One measured entry of a level: its position in the measured list and its bytes.
struct SizedEntry
{
    int index = 0;
    qint64 bytes = 0;
    friend bool operator==(const SizedEntry&, const SizedEntry&) = default;
};

// Gathers sizes that arrive from many threads and hands them on in batches, at
// most one per interval, so that the main thread redraws a few times a frame
// rather than once per entry. Entries wait at most one interval; a lone entry
// after a quiet spell goes at once.
class SizeBatches
{
public:
    using Sink = std::function<void(QList<SizedEntry>)>;

    static constexpr std::chrono::milliseconds defaultInterval{16};

    // `sink` runs on a thread of the batcher's own, one batch at a time.
    explicit SizeBatches(Sink sink, std::chrono::milliseconds interval = defaultInterval);
    ~SizeBatches();
    SizeBatches(const SizeBatches&) = delete;
    SizeBatches& operator=(const SizeBatches&) = delete;

    // Any thread.
    void add(SizedEntry entry);
    // Stops handing on and gives what was not handed on yet; the sink is not
    // running any more when it returns.
    QList<SizedEntry> finish();

private:
    void handOn(std::stop_token stop);

    Sink m_sink;
    std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable_any m_arrived;
    QList<SizedEntry> m_waiting;
    std::jthread m_thread; // last: it starts once everything above is in place
};
