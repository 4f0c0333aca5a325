#include "platform/files/DiskSpace.h"
#include "platform/machine/SystemMonitor.h"

#include <QCoreApplication>
#include <QStorageInfo>

#include <cstdio>
#include <ctime>

// The CPU time of one monitor sample against the real /proc and the startup volume,
// averaged over 1,000 samples, and of its volume reading alone next to what
// QStorageInfo costs for the same figures. The monitor samples every 2 s: a sample
// must stay under 50 µs. Exits 1 above.
namespace {

constexpr int kSamples = 1000;
constexpr double kBudgetSeconds = 50e-6;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template<typename Step>
double secondsPerCall(Step step)
{
    const double start = processCpuSeconds();
    for (int i = 0; i < kSamples; ++i)
        step();
    return (processCpuSeconds() - start) / kSamples;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SystemMonitor monitor;
    const QString root = QStringLiteral("/");
    qint64 sink = 0;
    const double sample = secondsPerCall([&] { monitor.refresh(); });
    const double statvfs = secondsPerCall([&] { sink += DiskSpace::of(root)->free; });
    const double storageInfo = secondsPerCall([&] { sink += QStorageInfo(root).bytesAvailable(); });
    std::printf("CPU time per sample: %.1f µs\n", sample * 1e6);
    std::printf("startup volume read: %.1f µs (QStorageInfo: %.1f µs)\n", statvfs * 1e6,
                storageInfo * 1e6);
    return sample < kBudgetSeconds && sink != 0 ? 0 : 1;
}
