#pragma once

#include "space/DupEntry.h"
#include "space/DupGroup.h"
#include "space/DupHasher.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

// Splits candidate sizes into groups of identical files: quick digests first,
// then full digests of the files whose quick digests match. Every file is one
// task on a bounded pool; full digests go ahead of quick ones, so a size that has
// started finishes before new ones begin. "Comparing group i of n" is sent once
// for every candidate, in order, when its first file is taken up.
namespace DupComparison {

QList<DupGroup> run(const QList<QList<DupEntry>>& candidates, const DupHasher& hasher, int threads,
                    const std::function<void(const QString&)>& progress, std::stop_token stop);

} // namespace DupComparison
