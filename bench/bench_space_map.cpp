// Maps one level of a folder the way the Dozoz Edor model does: lists it, sizes
// every entry on the walker's pool with sizes handed on in batches, and prints
// each entry's on-disk bytes and name, then the level's total. It returns once
// every entry has its size.
#include "spacemap/SizeBatches.h"
#include "spacemap/SpaceLevel.h"
#include "spacemap/SpaceSizes.h"
#include "util/Pools.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <mutex>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QList<SpaceItem> items = SpaceLevel::list(QString::fromLocal8Bit(argv[1]));
    QList<QByteArray> paths;
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].size) {
            paths.append(items[i].nativePath());
            positions.append(i);
        }
    }
    Pools pools;
    std::mutex mutex;
    QList<SizedEntry> arrived;
    qsizetype batches = 0;
    {
        SizeBatches gather([&](QList<SizedEntry> batch) {
            std::lock_guard lock(mutex);
            arrived += batch;
            ++batches;
        });
        SpaceSizes::measure(paths, pools.walks(), {}, [&gather](int index, qint64 bytes) { gather.add({index, bytes}); });
        arrived += gather.finish();
    }
    qint64 total = 0;
    for (const SizedEntry& sized : std::as_const(arrived))
        items[positions[sized.index]].size = sized.bytes;
    for (const SpaceItem& item : std::as_const(items)) {
        const qint64 bytes = item.size.value_or(-1);
        total += std::max<qint64>(bytes, 0);
        std::printf("%lld\t%s%s\n", static_cast<long long>(bytes), item.name().toLocal8Bit().constData(),
                    item.otherFileSystem ? "\t(another file system)" : "");
    }
    std::printf("%lld\ttotal (%lld entries, %lld batches)\n", static_cast<long long>(total),
                static_cast<long long>(items.size()), static_cast<long long>(batches));
    return 0;
}
