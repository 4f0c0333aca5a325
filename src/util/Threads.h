#pragma once

#include <functional>

class QThreadPool;

// Runs `work` on up to `threads` threads at once, the calling thread one of them,
// the others helpers on `pool` (the app's walks pool), and returns once the
// calling thread's run and every helper that started have returned; helpers that
// never started are taken back. Each run of `work` takes its share of the job
// itself (the next item from an atomic counter, say), so the calling thread alone
// finishes it when the pool has no thread free.
void runOnThreads(QThreadPool& pool, int threads, const std::function<void()>& work);
