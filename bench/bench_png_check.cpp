// What the PNG check costs on one picture before a reader takes it:
//
//   bench_png_check FILE [ROUNDS]
//
// For each reading (a decoder's, then the screenshot check's header and text) it runs
// the check ROUNDS times (20) on the file opened as the readers open it, warm (the
// file in the page cache), then cold (its pages dropped from the cache before each
// run, as for a picture not read since the machine started), and prints the median
// time and the bytes read from the file per check.
#include "platform/files/FileDescriptor.h"
#include "platform/formats/PngChunks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <vector>

namespace {

// What this thread has read through system calls so far, in bytes.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray counts = io.read(4096);
    const qsizetype at = counts.indexOf("rchar: ");
    return at < 0 ? 0 : counts.mid(at + 7, counts.indexOf('\n', at) - at - 7).toLongLong();
}

void dropFromCache(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
}

struct Run
{
    qint64 nanoseconds = 0;
    qint64 bytes = 0;
    bool within = false;
};

Run check(const QString& path, PngChunks::Reading reading)
{
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return {};
    const qint64 before = bytesRead();
    QElapsedTimer timer;
    timer.start();
    Run run;
    run.within = PngChunks::withinBounds(file, reading);
    run.nanoseconds = timer.nsecsElapsed();
    run.bytes = bytesRead() - before;
    return run;
}

void measure(const QString& path, PngChunks::Reading reading, bool cold, int rounds)
{
    std::vector<Run> runs;
    for (int i = 0; i < rounds; ++i) {
        if (cold)
            dropFromCache(path);
        runs.push_back(check(path, reading));
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nanoseconds < b.nanoseconds; });
    const Run& median = runs[runs.size() / 2];
    std::printf("%-16s %-5s %10.3f ms %12lld bytes read  %s\n",
                reading == PngChunks::Reading::picture ? "picture" : "header and text", cold ? "cold" : "warm",
                double(median.nanoseconds) / 1e6, static_cast<long long>(median.bytes),
                median.within ? "within bounds" : "out of bounds");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_png_check FILE [ROUNDS]\n");
        return 2;
    }
    const int rounds = std::max(1, args.value(1, QStringLiteral("20")).toInt());
    std::printf("%s, %lld bytes\n", qPrintable(args[0]), static_cast<long long>(QFile(args[0]).size()));
    for (const PngChunks::Reading reading : {PngChunks::Reading::picture, PngChunks::Reading::headerAndText})
        for (const bool cold : {false, true})
            measure(args[0], reading, cold, rounds);
    return 0;
}
