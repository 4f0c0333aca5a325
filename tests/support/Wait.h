#pragma once

#include <QFuture>
#include <QTest>

#include <atomic>

// Spins the event loop until the future is done.
template<class T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 10000)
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
