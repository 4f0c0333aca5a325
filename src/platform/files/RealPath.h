#pragma once

#include <QString>

#include <optional>

// Paths with every link in them resolved, as the system reaches them.
namespace RealPath {

// `path` with every link resolved (realpath); nothing when some part of it is missing
// or cannot be resolved.
std::optional<QString> of(const QString& path);

// The real form of a path that need not exist: its deepest existing folder resolved,
// the rest appended as written. Empty for a path that names no file.
QString resolvedAsFarAsItExists(const QString& path);

// Whether `path` exists and its real path lies inside the real home folder (or is
// it). A place a user or another program can write is scanned only then: a link
// planted there cannot lead a scan, nor the removal that follows it, out of the home
// folder.
bool isInsideHome(const QString& path);

} // namespace RealPath
