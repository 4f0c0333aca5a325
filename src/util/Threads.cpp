/*
 * Starts threads − 1 helpers, runs the work on the caller, then waits through finish. With threads
 * at 1 or less, only the caller runs it.
 */
#include "util/Threads.h"

#include "platform/files/HelperTasks.h"

void runOnThreads(QThreadPool& pool, int threads, const std::function<void()>& work)
{
    HelperTasks helpers(pool);
    for (int t = 1; t < threads; ++t)
        helpers.start(work);
    work();
    helpers.finish();
}
