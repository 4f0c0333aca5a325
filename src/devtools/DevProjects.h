#pragma once

#include "removal/ExcludedPaths.h"
#include "devtools/DevEntry.h"
#include "devtools/DevGitTracked.h"
#include "devtools/DevWalkProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <stop_token>

class QThreadPool;

// The walk of the home folder for rebuildable project folders (node_modules, Rust
// targets, Python environments, Gradle and Swift build folders, Pods, .next).
namespace DevProjects {

// The deepest folder listed lies this far below the home folder; artifacts are
// recognised one level further down.
inline constexpr int kDeepestListed = 14;

// One entry per artifact found below `home`, grouped by project (projects in path
// order, a project's artifacts in its listing order), sizes not measured. Links are
// never followed, other file systems and excluded folders never entered. Writes
// the folder it is in to `progress` as it goes. Blocking; any thread; the walk's
// helpers run on `walks`. A project in a git work tree costs one run of `git`,
// asked which of its artifact folders hold tracked files: those, and those git
// gives no answer on, are offered unticked.
QList<DevEntry> find(const QString& home, DevWalkProgress& progress, const QDateTime& now,
                     const ExcludedPaths& excluded, QThreadPool& walks, const DevGitTracked::Git& git,
                     std::stop_token stop = {});

// Whether a project last changed at `lastChanged` (none: unknown) is offered ticked:
// unknown, or left alone for 90 whole days or more.
bool preselected(const std::optional<QDateTime>& lastChanged, const QDateTime& now);

// Whole days from `date` to `now`, cut towards zero (negative for a later date).
qint64 wholeDaysSince(const QDateTime& date, const QDateTime& now);

} // namespace DevProjects
