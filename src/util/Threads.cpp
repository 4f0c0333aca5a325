#include "util/Threads.h"

#include <QThreadPool>

#include <algorithm>

void runOnThreads(int threads, const std::function<void()>& work)
{
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, threads - 1));
    for (int t = 1; t < threads; ++t)
        pool.start(work);
    work();
    pool.waitForDone();
}
