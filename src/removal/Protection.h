#pragma once

#include <QString>
#include <QStringList>

// The built-in never-remove rules: system folders, the home folder's top-level
// folders, and the application's own executable.
namespace Protection {

QStringList lockedRoots();           // exact paths, protected themselves only
const QStringList& lockedPrefixes(); // protected with everything inside them
bool isLocked(const QString& path);

// The application's own executable (the running binary's path, never its folder).
// Tests may set another path; a null string restores the running binary.
QString ownBundlePath();
void setOwnBundlePathForTesting(const QString& path);

} // namespace Protection
