#pragma once

#include <QString>

// The standardized form of a path: absolute, "." and ".." resolved lexically, no
// trailing separator, links left unresolved.
QString standardizedPath(const QString& path);

// `path` equals `folder` or lies below it ("/usr" holds "/usr/bin" but not "/usrdata").
bool isPathWithin(const QString& path, const QString& folder);
