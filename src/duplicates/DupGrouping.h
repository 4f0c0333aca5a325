#pragma once

#include "duplicates/DupEntry.h"
#include "duplicates/DupGroup.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The steps of the duplicate search that read no file: sorting entries into
// candidate sizes and keyed buckets, and building and ordering the groups.
namespace DupGrouping {

// The entries minus repeats of one directory entry reached by two paths (a bind
// mount inside the root, the root given through a mounted alias): same file, same
// folder, same name. Hard links are distinct entries and stay. Keeps the first.
QList<DupEntry> withoutAliases(const QList<DupEntry>& entries);

// The files of each size that at least two files share, in `entries` order,
// largest size first.
QList<QList<DupEntry>> candidateSizes(const QList<DupEntry>& entries);

// Splits `files` by `keys` (one per file, in the same order): the buckets of at
// least two equal keys, in the order their first file comes; files keep their
// order. A file without a key matches nothing.
QList<QList<qsizetype>> matching(const QList<std::optional<QByteArray>>& keys);

// A group of these copies (of `size` bytes, digest `digest`): oldest first,
// undated ones last, ties in the given order; every copy selected but the first
// and the other names (hard links) of that first one.
DupGroup makeGroup(QList<DupEntry> copies, const QByteArray& digest);

// Largest wasted bytes first; equal ones keep their order.
void sortByWasted(QList<DupGroup>& groups);

} // namespace DupGrouping
