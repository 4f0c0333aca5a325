#pragma once

#include "largefiles/LargeFile.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <stop_token>

class Exclusions;
class QThreadPool;

// The large-file walk: every file of at least `threshold` allocated bytes below
// a folder, and the packages of media libraries, virtual machines and sparse
// bundles measured as one file. Blocking, any thread; shared by the model and
// the benchmarks.
namespace LargeFileFinder {

// Files at or above this many allocated bytes are found.
inline constexpr qint64 threshold = 50'000'000;

// Package extensions measured and reported as one file.
const QSet<QString>& packageTypes();

// Gets the count of entries visited every 3,000 entries, with the entry's path,
// and once at the end with the total and an empty path; called from the walking
// threads, one call at a time, counts rising.
using Progress = std::function<void(qint64 count, const QString& path)>;

// The large files below `root` in path order (a root that is no folder: none and
// no progress). Without Full Disk Access (`skipContainers`) the app containers
// are left out. A set stop token ends the walk early with what was found. The
// walk's helpers run on `walks`.
QList<LargeFile> find(const QString& root, bool skipContainers, const Progress& progress,
                      const Exclusions& exclusions, QThreadPool& walks, std::stop_token stop = {});

} // namespace LargeFileFinder
