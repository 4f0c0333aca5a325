#pragma once

#include "spacemap/SpaceItem.h"

#include <QList>
#include <QString>

// One level of the space map: the entries directly inside a folder.
namespace SpaceLevel {

// The entries of `folder` in the order the folder lists them, hidden ones
// included, ".DS_Store" left out, names that are no valid text under a readable
// form (see SpaceItem::rawPath); none measured yet except mount points, which
// count 0 bytes at once. Empty when the folder cannot
// be read. `folder` may be reached through links; the entries keep that path.
QList<SpaceItem> list(const QString& folder);

} // namespace SpaceLevel
