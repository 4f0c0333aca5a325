#include "support/PoolStarts.h"

#include <QThreadPool>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace {
std::atomic<int> started{0};
} // namespace

int PoolStarts::count()
{
    return started.load();
}

// Defined in the test program, this takes the place of Qt's own for every caller,
// Qt's libraries included; it counts the task and hands it to Qt's.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const auto qtStart
        = reinterpret_cast<Start>(dlvsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi", "Qt_6"));
    if (!qtStart)
        std::abort();
    ++started;
    qtStart(this, std::move(functionToRun), priority);
}
