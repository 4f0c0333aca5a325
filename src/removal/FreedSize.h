#pragma once

#include "removal/TrashedIdentity.h"

#include <QList>
#include <QString>

struct PlanItem;

// How many bytes removing an item gives back, each byte counted once: nothing for
// one name of a file that has other hard links, nor for an item this application
// moved to the Trash itself (it was counted when it went there).
namespace FreedSize {

// `otherHardLinks`: the item at `path` is a regular file with more than one name.
// `ownTrashed`: what this application's history holds in a Trash.
qint64 of(const PlanItem& item, const QString& path, bool otherHardLinks, const QList<TrashedIdentity>& ownTrashed);

} // namespace FreedSize
