#pragma once

#include <QString>

#include <functional>

// The freedesktop home Trash ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash),
// written by Brimstack itself: files/ holds the items, info/NAME.trashinfo their
// original path and deletion date. A free name is reserved by creating the info
// file, whole and without replacing anything, before the item is renamed into
// files/. An item on another file system goes the same way into that file
// system's Trash (DriveTrash).
namespace Trash {

QString folder();       // .../Trash
QString filesFolder();  // .../Trash/files
QString infoFolder();   // .../Trash/info

// Outcome of a move into or out of the Trash: the new path, or an errno.
struct Result
{
    QString path;  // trashed path (moveToTrash) or restored path (restore)
    int error = 0; // errno on failure (EACCES/EPERM = permission, EXDEV = other file system, EEXIST …)
    // The item's file system has no Trash this user can have (read-only, or its
    // Trash folder is not theirs): the move was never tried.
    bool noTrash = false;
    bool ok() const { return error == 0; }
};

// Moves the item (file, folder or link; links are moved, never followed) into the
// Trash under a free name and writes its info file: the home Trash when the item
// shares its mount, else the Trash at the top of the item's file system. Never copies.
// The item's folder is opened by its real path without going through a link, as is
// the Trash's files folder (RealFolder), and the move acts inside both descriptors.
// EINVAL for "/" and for a path that names no file (one holding a NUL).
Result moveToTrash(const QString& path);

// A name reserved in the Trash: its info file exists already, whole; `trashedPath`
// is the free destination.
struct Reservation
{
    QString trashedPath;
    QString infoPath;
    bool isValid() const { return !trashedPath.isEmpty(); }
};

// Told of each name about to be tried for an item, before its info file is linked:
// one of them, if any, becomes the item's reservation.
using Reserved = std::function<void(const Reservation& reservation)>;

// The same for the entry `name` of the folder open at `folderFd`, whose path is
// `originalPath` (written into the info file); `reserved` is told each name before
// its info file is linked.
Result moveToTrashAt(int folderFd, const QString& name, const QString& originalPath, const Reserved& reserved = {});

// Moves a trashed item back to `originalPath` without replacing anything there,
// then removes its info file. EINVAL unless `trashedPath` lies directly in the
// files/ of the home Trash or of another file system's Trash of this user.
Result restore(const QString& trashedPath, const QString& originalPath);

// Reserves exactly `name` for a move done by someone else (the administrator pass);
// no other name is tried: invalid when it is taken. `error`, when given, gets why
// (EEXIST when taken, ENAMETOOLONG when the name leaves no room for its info file's).
Reservation reserve(const QString& originalPath, const QString& name, int* error = nullptr);

// Drops the info file of a reservation whose item did not move.
void release(const Reservation& reservation);

// Drops the info file of a reservation made for the item at `originalPath` that was
// cut short before the item moved: only when it is the info file of that name, its
// Path= is that item and files/ does not hold the name. Whether it dropped it.
bool releaseUnused(const Reservation& reservation, const QString& originalPath);

// The top of the file system whose own Trash holds `trashedPath` (the $topdir of
// $topdir/.Trash-$uid/files/NAME or $topdir/.Trash/$uid/files/NAME); empty for the
// home Trash and for a path in no Trash. Read from the path alone: the drive may be
// gone.
QString driveTopdirOf(const QString& trashedPath);

// The info file that belongs to a path inside files/ of the home Trash or of another
// file system's Trash (empty when none can be named).
QString infoPathFor(const QString& trashedPath);

} // namespace Trash
