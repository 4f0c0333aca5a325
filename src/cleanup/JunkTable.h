#pragma once

#include "cleanup/JunkSpec.h"
#include "cleanup/SkipName.h"

#include <QList>
#include <QSet>
#include <QString>

// The table of junk categories the cleanup scans.
namespace JunkTable {

// The eight junk categories, in scan and card order.
const QList<JunkSpec>& specs();

// Entry names under the caches folder that are never offered.
const QSet<QString>& cacheSkip();

// Entry names of the Linux cache folder that are never offered: our own folder
// and what a running desktop keeps its session state in.
const QList<SkipName>& linuxCacheSkip();

} // namespace JunkTable
