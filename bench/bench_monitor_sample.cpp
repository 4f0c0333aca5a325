#include "monitor/SystemMonitor.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>

// The CPU time of one monitor sample against the real /proc, averaged over 1,000
// samples: the monitor samples every 2 s, so it must stay well under a millisecond.
// Exits 1 above a millisecond.
namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SystemMonitor monitor;
    constexpr int samples = 1000;
    const double start = processCpuSeconds();
    for (int i = 0; i < samples; ++i)
        monitor.refresh();
    const double perSample = (processCpuSeconds() - start) / samples;
    std::printf("CPU time per sample: %.1f µs\n", perSample * 1e6);
    return perSample < 0.001 ? 0 : 1;
}
