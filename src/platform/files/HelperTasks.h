#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Tasks a thread hands to a shared pool so that its threads help with work the
// thread is doing itself. A shared pool is never waited on as a whole (that would
// wait for everybody's tasks): `finish` takes back the helpers that have not
// started yet and waits for those that have. The calling thread does its share of
// the work too, so the work ends even when every thread of the pool is busy.
//
// Usage (each run of `work` takes its share itself, the next item from an atomic
// counter, say, and returns once nothing is left):
//
//     HelperTasks helpers(pools.walks());
//     for (int t = 1; t < threads; ++t)
//         helpers.start(work);
//     work();            // the calling thread's share
//     helpers.finish();  // the destructor does it too
//
// `start` may be called from any thread, helpers included, until `finish` begins;
// later calls start nothing.
class HelperTasks
{
public:
    explicit HelperTasks(QThreadPool& pool);
    ~HelperTasks();
    HelperTasks(const HelperTasks&) = delete;
    HelperTasks& operator=(const HelperTasks&) = delete;

    void start(std::function<void()> work);
    // Takes back the helpers that never started and waits for the others to return.
    void finish();

private:
    class Helper;
    void helperDone();

    QThreadPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    // Owned here, never deleted by the pool: a taken-back address stays ours.
    std::vector<std::unique_ptr<Helper>> m_helpers;
    int m_pending = 0; // started on the pool, neither returned nor taken back
    bool m_finishing = false;
};
