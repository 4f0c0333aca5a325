#pragma once

#include <QString>

// The standardized form of a path: absolute, "." and ".." resolved lexically (".."
// at the root stays at the root), no trailing separator, links left unresolved.
// Empty for an empty path and for one holding a NUL character, which names no file.
QString standardizedPath(const QString& path);

// `path` equals `folder` or lies below it ("/usr" holds "/usr/bin" but not "/usrdata").
bool isPathWithin(const QString& path, const QString& folder);
