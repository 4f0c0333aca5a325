#pragma once

#include <QString>

namespace FileRemoval {

// Removes a file, link or whole folder for good. Links are removed themselves and
// never followed. Returns 0, or the errno of the first failure (what could be
// removed before it is gone).
int removePermanently(const QString& path);

} // namespace FileRemoval
