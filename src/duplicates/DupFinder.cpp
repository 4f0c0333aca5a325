#include "duplicates/DupFinder.h"

#include "duplicates/DupComparison.h"
#include "duplicates/DupGrouping.h"

#include <QThread>

#include <algorithm>
#include <mutex>

namespace DupFinder {

QList<DupEntry> index(const QString& root, const Progress& progress, std::stop_token stop, const Options& options)
{
    std::mutex mutex;
    QList<DupEntry> kept;
    const Walk walk = options.walk ? options.walk : Walk([&options](const QString& folder, const Found& found, std::stop_token walkStop) {
        walkFolder(folder, found, std::move(walkStop), options.pool);
    });
    walk(root, [&](DupEntry entry) {
        if (entry.size < minimumSize || (options.leaveOut && options.leaveOut(entry.path)))
            return;
        const std::lock_guard lock(mutex);
        kept.append(std::move(entry));
        if (kept.size() % 1000 == 0)
            progress(QString::number(kept.size()) + QStringLiteral(" files indexed"));
    }, stop);
    // The walk meets files in no fixed order when it runs on several threads: path
    // order stands in for it, so that equal dates order the same way every time.
    std::sort(kept.begin(), kept.end(), [](const DupEntry& a, const DupEntry& b) { return a.path < b.path; });
    return DupGrouping::withoutAliases(kept);
}

QList<DupGroup> find(const QString& root, const Progress& progress, std::stop_token stop, const Options& options)
{
    const QList<DupEntry> kept = index(root, progress, stop, options);
    if (stop.stop_requested())
        return {};
    const DupHasher hasher(options.reader);
    QList<DupGroup> groups =
        DupComparison::run(DupGrouping::candidateSizes(kept), hasher, options.pool, options.threads, progress, stop);
    DupGrouping::sortByWasted(groups);
    return groups;
}

} // namespace DupFinder
