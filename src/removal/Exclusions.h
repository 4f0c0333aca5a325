#pragma once

#include "removal/ExcludedPaths.h"

#include <QString>
#include <QStringList>

// The user's never-touch list (user default "exclusions", kept sorted).
namespace Exclusions {

QStringList list();

// The list as it is now, read once for a scan that consults it for many paths. The
// removal does not keep one: it asks isExcluded() at every check, so a change made
// while a removal runs still counts.
ExcludedPaths current();

// Whether `path` is an entry or lies inside one. The list is read on every call;
// each entry holds in its own form and in its real form (its links resolved), so an
// entry written through a link also holds the real folder, and the other way round.
bool isExcluded(const QString& path);

// Whether an entry (in either form) lies strictly inside `path`: removing `path`
// would remove what the user asked never to touch.
bool holdsAnExcludedEntry(const QString& path);

void add(const QString& path);
void remove(const QString& entry);

} // namespace Exclusions
