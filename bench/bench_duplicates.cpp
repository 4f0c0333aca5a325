// Prints the sets of identical files below a folder as the Duplicates module finds
// them (with a never-touch list of a few entries), in the text form of jdupes: each group's paths one per line, a blank line
// after each group. With --digest-rate it then reads every file of those groups
// again for its full digest, on one thread and on one per core, and prints the
// throughput to standard error. With --phases it prints to standard error where
// the time and the disk's reads went: from the process's start to main() (the
// program's libraries), the walk alone (run first, so cold when the caches are),
// then the whole search (its walk now warm).
#include "TypicalNeverTouch.h"
#include "duplicates/DupHasher.h"
#include "duplicates/DupFinder.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

struct Digested
{
    QString path;
    qint64 size;
};

void printGroups(const QList<DupGroup>& groups)
{
    for (const DupGroup& group : groups) {
        for (const DupFile& file : group.files)
            std::printf("%s\n", file.url.toLocalFile().toLocal8Bit().constData());
        std::printf("\n");
    }
}

void measureDigests(const QList<DupGroup>& groups)
{
    QList<Digested> files;
    qint64 bytes = 0;
    for (const DupGroup& group : groups) {
        for (const DupFile& file : group.files) {
            files.append({file.url.toLocalFile(), group.size});
            bytes += group.size;
        }
    }
    const DupHasher hasher;
    for (const int threads : {1, QThread::idealThreadCount()}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        QElapsedTimer timer;
        timer.start();
        QtConcurrent::blockingMap(&pool, files, [&](const Digested& file) { hasher.full(file.path, file.size); });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double rate = double(bytes) / 1e6 / seconds;
        std::fprintf(stderr, "full digest: %d thread(s), %lld files, %.1f MB in %.3f s: %.0f MB/s, %.0f MB/s per core\n",
                     threads, static_cast<long long>(files.size()), double(bytes) / 1e6, seconds, rate, rate / threads);
    }
}

// Milliseconds since the process started, from its start time in /proc/self/stat
// (in clock ticks since boot) and the boot-time clock.
double msSinceStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = fields.at(19).toDouble() * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - started;
}

// Bytes this process has had read from the disk so far.
qint64 bytesReadFromDisk()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("read_bytes: "))
            return line.mid(12).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const double startUp = msSinceStart();
    const bool digestRate = argc == 3 && QByteArray(argv[2]) == "--digest-rate";
    const bool phases = argc == 3 && QByteArray(argv[2]) == "--phases";
    if (argc != 2 && !digestRate && !phases) {
        std::fprintf(stderr, "usage: %s DIR [--digest-rate | --phases]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    Pools pools;
    DupFinder::Options options;
    options.pool = &pools.walks();
    options.leaveOut = [excluded = typicalNeverTouchList().current()](const QString& path) { return excluded.holds(path); };
    const double setUp = double(timer.nsecsElapsed()) / 1e6;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const qint64 readAtStart = bytesReadFromDisk();
    qint64 readByTheWalk = 0;
    if (phases) {
        timer.restart();
        const qsizetype kept = DupFinder::index(root, [](const QString&) {}, {}, options).size();
        readByTheWalk = bytesReadFromDisk() - readAtStart;
        std::fprintf(stderr, "start-up to main(): %.1f ms, %.1f MB read; pools and settings: %.1f ms; "
                     "the walk alone: %.1f ms, %.1f MB read, %lld files kept\n",
                     startUp, double(readAtStart) / 1e6, setUp, double(timer.nsecsElapsed()) / 1e6,
                     double(readByTheWalk) / 1e6, static_cast<long long>(kept));
    }
    timer.restart();
    const QList<DupGroup> groups = DupFinder::find(root, [](const QString&) {}, {}, options);
    if (phases) {
        std::fprintf(stderr, "then the search: %.1f ms, %.1f MB more read\n", double(timer.nsecsElapsed()) / 1e6,
                     double(bytesReadFromDisk() - readAtStart - readByTheWalk) / 1e6);
    }
    printGroups(groups);
    if (digestRate)
        measureDigests(groups);
    return 0;
}
