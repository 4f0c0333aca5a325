#pragma once

#include <QByteArray>

// Renames that never replace what is at the destination (names in the system's bytes).
namespace NoReplaceMove {

// Renames `from` to `to`; EEXIST when `to` is taken. 0 or an errno.
int move(const QByteArray& from, const QByteArray& to);

// The same inside folders open at `fromFd` and `toFd` (AT_FDCWD for the working
// folder): the names are not looked up again through the folders' paths.
int moveAt(int fromFd, const QByteArray& from, int toFd, const QByteArray& to);

// The way `moveAt` takes on file systems that cannot rename without replacing: a
// file gets a hard link at `to` (which never replaces) and loses its old name; a
// folder, which cannot be linked, is renamed once `to` is seen to be free. When the
// old name cannot be removed, the new link is taken away again, so the item never
// ends up under two names. 0 or an errno.
int moveByLinking(int fromFd, const QByteArray& from, int toFd, const QByteArray& to);

} // namespace NoReplaceMove
