#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Independent blocking pieces of work (outside tools, mostly: they wait, they do
// not compute) run at the same time on a pool's threads, while the calling thread
// goes on with its own work and then waits for each piece by its number. A piece
// no thread of the pool has taken yet when it is waited for is taken back and run
// on the waiting thread, so every piece runs even when the pool is busy, and a
// shared pool is never waited on as a whole.
//
//     SideBySide tools(pools.walks());
//     const int wifi = tools.start([&] { found.wifi = WiFiScan::scan(); });
//     const int store = tools.start([&] { found.permissions = PermissionScan::scan(); });
//     found.browsers = BrowserScan::scan(...); // meanwhile, on this thread
//     tools.wait(wifi);
//     tools.wait(store);                      // the destructor waits for every piece
//
// Without a pool (nullptr) every piece runs on the thread that waits for it.
class SideBySide
{
public:
    explicit SideBySide(QThreadPool* pool);
    ~SideBySide();
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    int start(std::function<void()> piece);
    // Returns once piece `number` has returned.
    void wait(int number);

private:
    class Piece;

    QThreadPool* m_pool;
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Owned here, never deleted by the pool: a taken-back address stays ours.
    std::vector<std::unique_ptr<Piece>> m_pieces;
};
