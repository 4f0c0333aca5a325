#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Fixed developer folders: resolving their path texts, listing them, dating items.
namespace DevLocations {

// "~/x" and "x" lie in the home folder; "/x" is absolute (seen through the system
// root of the tests).
QString resolve(const QString& text);

// The visible items of the folder (hidden ones and ".DS_Store" left out), files and
// folders, in listing order, as full paths; empty when it cannot be listed or is no
// home folder (isHomeFolder).
QStringList children(const QString& text);
// The same for a folder already resolved to its full path (an item `children` gave).
QStringList childrenOf(const QString& folder);

// The item's modification date (links not followed); nothing when unreadable.
std::optional<QDateTime> mtime(const QString& path);

// Whether a folder is at `path` (a link to a folder counts) whose real path lies in
// the home folder: the only kind offered or listed, so that a link planted for a
// developer folder cannot lead a removal out of the home folder.
bool isHomeFolder(const QString& path);

} // namespace DevLocations
