#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// File-system helpers shared by every module.
namespace FS {

// Whether something is at `path`, links not followed (a dangling link exists).
// False for an empty path and for one holding a NUL.
bool exists(const QString& path);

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
