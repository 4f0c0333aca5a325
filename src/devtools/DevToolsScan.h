#pragma once

#include "devtools/DevEntry.h"
#include "devtools/DevGroup.h"
#include "devtools/DevPhase.h"
#include "devtools/DevWalkProgress.h"
#include "removal/ExcludedPaths.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// The developer tools scanner: project build folders, Xcode's and the package
// managers' caches, measured together. Blocking; any thread.
namespace DevToolsScan {

// The group of simulator caches among those DevXcode reads.
inline const QString simulatorCachesId = QStringLiteral("simcaches");

// Where the scan reaches the disk.
struct Sources
{
    std::function<QList<DevEntry>(DevWalkProgress&, std::stop_token)> findProjects;
    std::function<QList<DevGroup>()> xcodeGroups;
    std::function<QList<DevEntry>()> cacheEntries;
    // Bytes on disk of each path, measured together; `measuredOne` after each
    // path is done, possibly from several threads at once.
    std::function<QList<qint64>(const QStringList&, const std::function<void()>& measuredOne, std::stop_token)>
        measure;
};

// Every group found, excluded entries left out, measured (reporting the phase as it
// goes) and sorted by size, the caches group in its listing order.
QList<DevGroup> findAll(const Sources& sources, DevWalkProgress& progress, const ExcludedPaths& excluded,
                        const std::function<void(DevPhase)>& report, std::stop_token stop);

// The simulator caches group read afresh and measured; nothing when there is none.
std::optional<DevGroup> simulatorCaches(const Sources& sources, const ExcludedPaths& excluded, std::stop_token stop);

} // namespace DevToolsScan
