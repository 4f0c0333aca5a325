#pragma once

#include <QFuture>
#include <QTest>

#include <atomic>

// How long a test waits for what it expects to happen: far longer than that takes
// under a sanitizer on a busy machine of two cores. A wait ends as soon as its
// condition holds, so only a failing test ever spends it.
constexpr int kPatienceMs = 60'000;

// Spins the event loop until the future is done.
template<class T>
bool waitFor(const QFuture<T>& future, int timeoutMs = kPatienceMs)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// Where a fake holds its worker thread until the test lets it through; open when made.
class WorkerGate
{
public:
    void close() { m_closed = true; }
    void open()
    {
        m_closed = false;
        m_closed.notify_all();
    }
    // Blocks while the gate is closed.
    void pass() const { m_closed.wait(true); }

private:
    std::atomic<bool> m_closed = false;
};
