// Prints the allocated bytes of a file or folder as DirWalk::allocatedSize measures them.
// With --walks N, walks it N times in this one process and prints the median and the
// fastest walk in milliseconds instead: the walk alone, without the process's start.
#include "platform/files/DirWalk.h"
#include "util/Pools.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double walkMilliseconds(const QString& path, Pools& pools)
{
    const auto start = std::chrono::steady_clock::now();
    DirWalk::allocatedSize(path, &pools.walks());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const bool timed = argc == 4 && std::strcmp(argv[1], "--walks") == 0;
    const int walks = timed ? std::atoi(argv[2]) : 0;
    if (!(argc == 2 || (timed && walks > 0 && walks <= 1000))) {
        std::fprintf(stderr, "usage: %s [--walks N] PATH\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    Pools pools;
    if (!timed) {
        std::printf("%lld\n", static_cast<long long>(DirWalk::allocatedSize(path, &pools.walks())));
        return 0;
    }
    std::vector<double> times;
    for (int i = 0; i < walks; ++i)
        times.push_back(walkMilliseconds(path, pools));
    std::sort(times.begin(), times.end());
    std::printf("%d walks in one process: median %.1f ms, fastest %.1f ms\n", walks, times[times.size() / 2],
                times.front());
    return 0;
}
