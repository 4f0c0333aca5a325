#pragma once

#include "duplicates/DupEntry.h"
#include "duplicates/DupGroup.h"
#include "duplicates/DupHasher.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

class QThreadPool;

// Splits candidate sizes into groups of identical files. A size with a few files
// reads them side by side and compares them byte for byte in one task (first
// page, tail, then the rest), only one file of each set being hashed. A size with
// more gets quick digests of the first page first; files still alike in buckets
// too large to read side by side get a digest of their tail too; then the files
// whose digests match are compared in full: side by side again when they are a
// few, otherwise with a full digest each, one task per file. Tasks run on up to
// `threads` workers (0: one per core), the calling thread and helpers on `pool`
// (none: the calling thread alone); full comparisons and tails go ahead of quick
// digests, so a size that has started finishes before new ones begin. "Comparing
// group i of n" is sent once for every candidate, in order, when its first file is
// taken up.
namespace DupComparison {

QList<DupGroup> run(const QList<QList<DupEntry>>& candidates, const DupHasher& hasher, QThreadPool* pool,
                    int threads, const std::function<void(const QString&)>& progress, std::stop_token stop);

} // namespace DupComparison
