#pragma once

#include <QByteArray>
#include <QString>

namespace FileRemoval {

// Removes a file, link or whole folder for good. Links are removed themselves and
// never followed; a folder that is another mount (another file system, or a bind
// mount) is never entered and gives EXDEV. The item's folder is opened by its real
// path without going through a link (RealFolder), and the removal acts inside that
// descriptor. Returns 0, or the errno of the first failure (what could be removed
// before it is gone); EINVAL for a path that names no file (empty, "/", or holding
// a NUL).
int removePermanently(const QString& path);

// Removes the entry `name` (one name, never followed) of the folder open at
// `folderFd`, as removePermanently does: nothing on another mount than the folder's
// is entered.
int removeAt(int folderFd, const QByteArray& name);

} // namespace FileRemoval
