/*
 * Runs the blocking developer data scan over the callbacks in Sources. It first finds the project
 * entries, then reads the Xcode groups and the package caches, then drops excluded paths. Every
 * remaining entry is measured through a single sources.measure call, and entries that take no
 * space are removed. The projects group always comes first, the caches group last, and the Xcode
 * groups between. simulatorCaches repeats the Xcode read for the simulator caches group alone.
 */
#include "devtools/DevToolsScan.h"

#include "devtools/DevSection.h"

#include <algorithm>
#include <mutex>

namespace DevToolsScan {

namespace {

const QString kProjects = QStringLiteral("projects");
const QString kCaches = QStringLiteral("caches");

DevGroup projectGroup(QList<DevEntry> entries)
{
    return {kProjects, DevSection::projects, QStringLiteral("Project build folders"),
            QStringLiteral("Dependencies and build output that your tools can recreate"),
            QStringLiteral("folder.fill.badge.gearshape"), std::move(entries), true, std::nullopt};
}

DevGroup cacheGroup(QList<DevEntry> entries)
{
    return {kCaches, DevSection::caches, QStringLiteral("Package manager caches"),
            QStringLiteral("Downloaded packages kept for faster installs"), QStringLiteral("shippingbox.fill"),
            std::move(entries), true, std::nullopt};
}

void dropExcluded(QList<DevEntry>& entries, const ExcludedPaths& excluded)
{
    entries.removeIf([&](const DevEntry& entry) { return excluded.holds(entry.path()); });
}

void sortBySize(QList<DevEntry>& entries)
{
    // Largest first; the stable sort keeps entries of equal size in their listing order.
    std::stable_sort(entries.begin(), entries.end(), [](const DevEntry& a, const DevEntry& b) { return a.size > b.size; });
}

// Measures the entries of every list together (so that one huge folder and many
// small ones keep every core busy) and keeps those that take space.
void measure(const QList<QList<DevEntry>*>& lists, const Sources& sources,
             const std::function<void()>& measuredOne, std::stop_token stop)
{
    // The paths are flattened in list order, and the sizes are given back by the same running
    // index, so both loops must walk the lists in the same order.
    QStringList paths;
    for (const QList<DevEntry>* entries : lists) {
        for (const DevEntry& entry : *entries)
            paths.append(entry.path());
    }
    const QList<qint64> sizes = sources.measure(paths, measuredOne, std::move(stop));
    qsizetype at = 0;
    for (QList<DevEntry>* entries : lists) {
        for (DevEntry& entry : *entries)
            entry.size = sizes.value(at++, 0);
        entries->removeIf([](const DevEntry& entry) { return entry.size <= 0; });
    }
}

} // namespace

QList<DevGroup> findAll(const Sources& sources, DevWalkProgress& progress, const ExcludedPaths& excluded,
                        const std::function<void(DevPhase)>& report, std::stop_token stop)
{
    QList<DevEntry> projects = sources.findProjects(progress, stop);
    report(DevPhase::scanning(QStringLiteral("Xcode and package manager caches")));
    QList<DevGroup> found = sources.xcodeGroups();
    const QList<DevEntry> caches = sources.cacheEntries();
    // Projects are placed before the Xcode groups and caches after them, whatever xcodeGroups
    // returns.
    found.prepend(projectGroup(std::move(projects)));
    found.append(cacheGroup(caches));

    // The count is taken after exclusions, so progress counts only the paths that are actually
    // measured.
    int count = 0;
    QList<QList<DevEntry>*> lists;
    for (DevGroup& each : found) {
        dropExcluded(each.entries, excluded);
        count += int(each.entries.size());
        lists.append(&each.entries);
    }
    // measuredOne may run on several threads; the lock keeps ++done and its report together, so
    // the reported counts rise one at a time.
    std::mutex reporting; // keeps the counts in order
    int done = 0;
    report(DevPhase::measuring(0, count));
    measure(lists, sources, [&] {
        const std::lock_guard lock(reporting);
        report(DevPhase::measuring(++done, count));
    }, std::move(stop));
    for (DevGroup& each : found) {
        // The caches group keeps the order cacheEntries gave it.
        if (each.id != kCaches)
            sortBySize(each.entries);
    }
    return found;
}

std::optional<DevGroup> simulatorCaches(const Sources& sources, const ExcludedPaths& excluded, std::stop_token stop)
{
    const QList<DevGroup> fresh = sources.xcodeGroups();
    const auto found = std::find_if(fresh.begin(), fresh.end(),
                                    [](const DevGroup& each) { return each.id == simulatorCachesId; });
    // There is nothing to measure when the fresh read has no simulator caches group.
    if (found == fresh.end())
        return std::nullopt;
    DevGroup caches = *found;
    dropExcluded(caches.entries, excluded);
    measure({&caches.entries}, sources, [] {}, std::move(stop));
    sortBySize(caches.entries);
    return caches;
}

} // namespace DevToolsScan
