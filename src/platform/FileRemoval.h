#pragma once

#include <QString>

namespace FileRemoval {

// Removes a file, link or whole folder for good. Links are removed themselves and
// never followed; a folder that is another mount (another file system, or a bind
// mount) is never entered and gives EXDEV. Returns 0, or the errno of the first
// failure (what could be removed before it is gone); EINVAL for a path that names
// no file (empty, "/", or holding a NUL).
int removePermanently(const QString& path);

} // namespace FileRemoval
