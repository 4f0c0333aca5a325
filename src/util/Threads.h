#pragma once

#include <functional>

// Runs `work` on `threads` threads at once, the calling thread one of them, and
// returns when every one has returned. The others come from a pool of its own, as
// the caller may itself run on the global pool. Each run of `work` takes its
// share of the job itself (the next item from an atomic counter, say).
void runOnThreads(int threads, const std::function<void()>& work);
