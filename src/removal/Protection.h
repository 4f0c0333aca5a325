#pragma once

#include <QString>
#include <QStringList>

// The built-in never-remove rules: system folders, the home folder's top-level
// folders, and the application itself: its executable and its records (its data
// folder and its settings folder, each with everything inside it).
namespace Protection {

QStringList lockedRoots();           // exact paths, protected themselves only
const QStringList& lockedPrefixes(); // protected with everything inside them
// The locked prefixes this system has, as the settings name them: the Mac's own
// (/System…) are left out.
QStringList systemFolders();

// Whether `path` is a locked root, lies in a locked prefix, or is the application
// itself or its records. The rules hold in their own form and in their real form (a linked home
// folder, /home -> /data/home, is protected under both paths); the home folder's
// rules are resolved again only when the home folder changes.
bool isLocked(const QString& path);

// Whether `path` holds the home folder (in either form) somewhere below it: removing
// it would remove the home folder.
bool holdsTheHomeFolder(const QString& path);

// Whether `path` holds Brimstack's own records (its data or settings folder)
// somewhere below it: removing it would remove the history, and every undo with it.
bool holdsOwnRecords(const QString& path);

// The application's own executable (the running binary's path, never its folder).
// Tests may set another path; a null string restores the running binary.
QString ownBundlePath();
void setOwnBundlePathForTesting(const QString& path);

} // namespace Protection
