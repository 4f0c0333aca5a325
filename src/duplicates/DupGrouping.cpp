/*
 * Sorts duplicate candidates using only entry metadata and keys the caller supplies, never reading
 * a file. It drops repeated paths to one directory entry, splits entries by size and by key, and
 * builds groups with fresh ids. It then orders those groups by wasted bytes.
 */
#include "duplicates/DupGrouping.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace DupGrouping {

namespace {

using EntryKey = std::tuple<quint64, quint64, quint64, quint64, QString>;

// Two paths to one directory entry share device, inode, parent folder and name; hard links differ
// in folder or name.
EntryKey entryKey(const DupEntry& entry)
{
    return {entry.device, entry.inode, entry.folderDevice, entry.folderInode, QFileInfo(entry.path).fileName()};
}

std::optional<QDateTime> dateOf(const std::optional<qint64>& nanoseconds)
{
    if (!nanoseconds)
        return std::nullopt;
    // Truncated to milliseconds: 1,500,999,999 ns becomes 1,500 ms.
    return QDateTime::fromMSecsSinceEpoch(*nanoseconds / 1'000'000);
}

DupFile copyOf(const DupEntry& entry)
{
    DupFile file;
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(entry.path);
    file.modified = dateOf(entry.modifiedNs);
    // A missing time stamps as 0.
    file.stamp = {entry.device, entry.inode, entry.modifiedNs.value_or(0)};
    return file;
}

} // namespace

QList<DupEntry> withoutAliases(const QList<DupEntry>& entries)
{
    std::set<EntryKey> seen;
    QList<DupEntry> kept;
    kept.reserve(entries.size());
    for (const DupEntry& entry : entries) {
        // insert reports false for a key already seen, so later paths to the same entry are
        // dropped.
        if (seen.insert(entryKey(entry)).second)
            kept.append(entry);
    }
    return kept;
}

QList<QList<DupEntry>> candidateSizes(const QList<DupEntry>& entries)
{
    // std::greater puts the largest size first; each list keeps input order, since entries are
    // appended as met.
    std::map<qint64, QList<DupEntry>, std::greater<>> bySize;
    for (const DupEntry& entry : entries)
        bySize[entry.size].append(entry);
    QList<QList<DupEntry>> candidates;
    for (auto& [size, files] : bySize) {
        if (files.size() >= 2)
            candidates.append(std::move(files));
    }
    return candidates;
}

QList<QList<qsizetype>> matching(const QList<std::optional<QByteArray>>& keys)
{
    QHash<QByteArray, qsizetype> bucketOf;
    QList<QList<qsizetype>> buckets;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A file without a key opens no bucket and joins none.
        if (!keys[i])
            continue;
        auto at = bucketOf.constFind(*keys[i]);
        if (at == bucketOf.cend()) {
            at = bucketOf.insert(*keys[i], buckets.size());
            buckets.append(QList<qsizetype>());
        }
        buckets[*at].append(i);
    }
    // Dropping singletons last keeps first-seen order: keys A, B, A, C give one bucket {0, 2}.
    buckets.removeIf([](const QList<qsizetype>& bucket) { return bucket.size() < 2; });
    return buckets;
}

DupGroup makeGroup(QList<DupEntry> copies, const QByteArray& digest)
{
    // Undated copies count as modified in the most distant future.
    std::stable_sort(copies.begin(), copies.end(), [](const DupEntry& a, const DupEntry& b) {
        if (!a.modifiedNs || !b.modifiedNs)
            return a.modifiedNs.has_value() && !b.modifiedNs.has_value();
        return *a.modifiedNs < *b.modifiedNs;
    });
    DupGroup group;
    group.id = QUuid::createUuid();
    // An empty list gives size 0 and no files.
    group.size = copies.isEmpty() ? 0 : copies.first().size;
    group.digest = digest;
    for (const DupEntry& entry : copies) {
        DupFile file = copyOf(entry);
        // Another name of the kept file frees nothing and may be what a link
        // points to: it is listed but never ticked for the user.
        file.selected = !group.files.isEmpty() && !file.stamp.sameInode(group.files.first().stamp);
        group.files.append(std::move(file));
    }
    return group;
}

void sortByWasted(QList<DupGroup>& groups)
{
    std::vector<std::pair<qint64, DupGroup>> keyed;
    keyed.reserve(std::size_t(groups.size()));
    for (DupGroup& group : groups)
        keyed.emplace_back(group.wasted(), std::move(group));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i] = std::move(keyed[std::size_t(i)].second);
}

} // namespace DupGrouping
