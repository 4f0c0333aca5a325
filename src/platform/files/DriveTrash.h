#pragma once

#include <QString>

// The Trash of a file system other than the home folder's, where the freedesktop.org
// Trash standard puts it: at the top of that file system ($topdir, its mount point):
// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid. Items are renamed into it, so they never cross file systems.
namespace DriveTrash {

struct Place
{
    QString folder; // the Trash folder (holding files/ and info/), by its real path
    QString topdir; // the mount point it serves; info files name items relative to it
    int error = 0;  // errno when no Trash can be had on that file system
    bool ok() const { return error == 0; }
};

// Whether the folder open at `folderFd` lies on the same mount as `path` (the
// deepest part of it that exists). False when either cannot be told.
bool isOnMountOf(int folderFd, const QString& path);

// The mount point of the folder open at `folderFd`, found from its real path upwards
// without following a link. Empty when it cannot be told.
QString topdirOf(int folderFd);

// The Trash for items of the folder open at `folderFd`, with its files/ and info/
// folders made when missing (mode 0700). A Trash folder that is a link, is not this
// user's or is writable by others is refused (ELOOP, EPERM), and so is a file system
// whose top folder another user owns or may rename entries of (EPERM); EROFS on a
// read-only file system.
Place placeFor(int folderFd);

// The Trash folder of the user `uid` that `path` names or lies in: …/.Trash-$uid or
// …/.Trash/$uid right at the top of a file system (a folder of that name anywhere
// else is the user's own); empty for any other path.
QString folderHolding(const QString& path, unsigned int uid);

} // namespace DriveTrash
