#pragma once

#include <QString>

// File-system helpers shared by every module.
namespace FS {

// The current user's home folder.
QString home();

// On-disk bytes of a file, or of a whole folder or package; links are never
// followed and count nothing; a hard-linked file counts once per link met;
// unreadable entries count 0. 0 on any failure.
qint64 allocatedSize(const QString& path);

// A directory whose lower-cased extension is a bundle extension (app, bundle, …).
bool isPackage(const QString& path);
bool hasPackageExtension(const QString& name);

} // namespace FS
