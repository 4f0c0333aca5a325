#include "spacemap/SpaceSizes.h"

#include "platform/files/DirWalk.h"

#include <vector>

namespace SpaceSizes {

void measure(const QList<QByteArray>& paths, QThreadPool& pool, std::stop_token stop, const Sized& sized)
{
    DirWalk::Options options;
    options.pool = &pool;
    options.stop = std::move(stop);
    options.oneFileSystem = true;
    // Every byte counts, also under names the map cannot show.
    options.faithfulNamesOnly = false;
    DirWalk::PerWorker<std::vector<qint64>> sums(options, std::vector<qint64>(std::size_t(paths.size()), 0));
    // Once a root is reported no worker adds to its sums any more.
    options.rootDone = [&](int root) {
        qint64 total = 0;
        sums.forEach([&](const std::vector<qint64>& perRoot) { total += perRoot[std::size_t(root)]; });
        sized(root, total);
    };
    DirWalk::walkNative(paths, [&](const DirWalk::Entry& entry) {
        if (entry.isFile())
            sums[entry.worker][std::size_t(entry.root)] += entry.allocated;
        return DirWalk::Visit::enter;
    }, options);
}

} // namespace SpaceSizes
