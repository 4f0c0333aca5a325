#pragma once

#include <deque>
#include <functional>

// Runs asynchronous tasks in the order added, at most `limit` at a time. A task
// is started with a `finished` callback that it calls once, now or later; then the
// next waiting task starts. Single thread: add and finish on the same one.
class BoundedRunner
{
public:
    using Finished = std::function<void()>;
    using Task = std::function<void(Finished finished)>;

    explicit BoundedRunner(int limit);
    BoundedRunner(const BoundedRunner&) = delete;
    BoundedRunner& operator=(const BoundedRunner&) = delete;

    void add(Task task);

    int inFlight() const { return m_inFlight; }
    bool isIdle() const { return m_inFlight == 0 && m_waiting.empty(); }

    // Called each time the last task has finished and none waits.
    void setOnIdle(std::function<void()> onIdle) { m_onIdle = std::move(onIdle); }

private:
    void startWaiting();
    void taskFinished();

    const int m_limit;
    int m_inFlight = 0;
    bool m_starting = false;
    std::deque<Task> m_waiting;
    std::function<void()> m_onIdle;
};
