#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// File-system helpers shared by every module.
namespace FS {

// The current user's home folder.
QString home();

// Whether something is at `path`, links not followed (a dangling link exists).
// False for an empty path and for one holding a NUL.
bool exists(const QString& path);

// On-disk bytes of a file, or of a whole folder or package; links are never
// followed and count nothing; a hard-linked file counts once per link met;
// unreadable entries count 0. 0 on any failure, and for a path holding a NUL.
qint64 allocatedSize(const QString& path);

// Whether a file name as the system stores it (bytes) reads back to the same bytes
// once decoded. A name that is no valid UTF-8 decodes with U+FFFD in place of its
// bad bytes, so it cannot be named again from its text, and acting on that text would
// reach another file or none: listings skip such names.
bool isFaithfulName(const QByteArray& raw);

// The names in `folder` (hidden ones included, no "." or ".."), in the order the
// folder lists them, without the names that are not faithful; nothing when it cannot
// be listed.
std::optional<QStringList> readableChildNames(const QString& folder);

// `readableChildNames`, empty when the folder cannot be read.
QStringList childNames(const QString& folder);

// A directory whose lower-cased extension is a bundle extension (app, bundle, …).
bool isPackage(const QString& path);
bool hasPackageExtension(const QString& name);

} // namespace FS
