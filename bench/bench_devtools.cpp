// The developer clean-up scan on a real home folder.
//   bench_devtools [HOME]          the whole scan (walk, Xcode and caches, sizes), listed
//   bench_devtools --size PATH...  only the sizing of the given folders (the scan's own)
#include "TypicalNeverTouch.h"
#include "devtools/DevToolsModel.h"
#include "devtools/DevToolsScan.h"
#include "util/Text.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void print(const QString& line)
{
    // One line in the local 8-bit encoding.
    std::printf("%s\n", line.toLocal8Bit().constData());
}

// The scan's own sizing service on the given folders.
int sizeOnly(const QStringList& paths)
{
    const auto now = [] { return QDateTime::currentDateTime(); };
    Pools pools;
    // Builds the scan's real services only to take their measure function, with the typical
    // never-touch list, so the sizes honour the same exclusions as a full scan.
    const auto measure = DevToolsModel::Services::real(now, typicalNeverTouchList(), pools.walks()).measure;
    qint64 sum = 0;
    // Adds up every size measure returns; the empty lambda and {} fill its other parameters.
    for (const qint64 size : measure(paths, [] {}, {}))
        sum += size;
    print(QStringLiteral("%1 bytes").arg(sum));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --size is checked first, so sizing never changes HOME.
    if (args.value(0) == QLatin1String("--size"))
        return sizeOnly(args.mid(1));
    if (!args.isEmpty())
        qputenv("HOME", args.first().toLocal8Bit());
    const Exclusions& exclusions = typicalNeverTouchList();

    const auto now = [] { return QDateTime::currentDateTime(); };
    Pools pools;
    const DevToolsModel::Services services = DevToolsModel::Services::real(now, exclusions, pools.walks());
    DevWalkProgress progress;
    QElapsedTimer timer;
    timer.start();
    // Both stay -1 until the first phase of their kind arrives; later phases of the same kind
    // leave them alone.
    qint64 walked = -1;
    qint64 listed = -1;
    const QList<DevGroup> groups = DevToolsScan::findAll(services, progress, exclusions.current(), [&](const DevPhase& phase) {
        if (walked < 0 && phase.kind == DevPhase::Kind::scanning)
            walked = timer.elapsed();
        if (listed < 0 && phase.kind == DevPhase::Kind::measuring)
            listed = timer.elapsed();
    }, {});
    const qint64 elapsed = timer.elapsed();
    for (const DevGroup& group : groups) {
        print(QStringLiteral("== %1 (%2)").arg(group.title).arg(group.entries.size()));
        for (const DevEntry& entry : group.entries)
            print(QStringLiteral("  %1  %2  %3  %4").arg(formatBytes(entry.size), entry.title, entry.badge.value_or(QString()),
                                                       entry.path()));
    }
    // Walk is the time to the first scanning phase, Xcode and caches is the time from there to the
    // first measuring phase, and sizes is the rest; a phase that never arrived leaves -1 in these
    // differences.
    print(QStringLiteral("walk: %1 ms, Xcode and caches: %2 ms, sizes: %3 ms").arg(walked).arg(listed - walked).arg(elapsed - listed));
    print(QStringLiteral("scan: %1 ms").arg(elapsed));
    return 0;
}
