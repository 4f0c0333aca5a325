// Prints the sets of identical files below a folder as the Duplicates module finds
// them (with a never-touch list of a few entries), in the text form of jdupes: each group's paths one per line, a blank line
// after each group. With --digest-rate it then reads every file of those groups
// again for its full digest, on one thread and on one per core, and prints the
// throughput to standard error.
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

} // namespace

int main(int argc, char** argv)
{
    const bool digestRate = argc == 3 && QByteArray(argv[2]) == "--digest-rate";
    if (argc != 2 && !digestRate) {
        std::fprintf(stderr, "usage: %s DIR [--digest-rate]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Pools pools;
    DupFinder::Options options;
    options.pool = &pools.walks();
    options.leaveOut = [excluded = typicalNeverTouchList().current()](const QString& path) { return excluded.holds(path); };
    const QList<DupGroup> groups = DupFinder::find(QString::fromLocal8Bit(argv[1]), [](const QString&) {}, {}, options);
    printGroups(groups);
    if (digestRate)
        measureDigests(groups);
    return 0;
}
