#pragma once

#include <QByteArray>

#include <vector>
#include <sys/stat.h>

// The steps every descriptor-based change of a tree takes (removal, change of
// owner): entries looked at without following links, folders entered only when they
// are still the folder looked at and on the same mount.
namespace FolderEntries {

// The type, identity and mount of the entry `name` in the folder open at `folderFd`
// (links not followed), or of that folder itself for an empty name. 0 or an errno.
int stat(int folderFd, const QByteArray& name, struct statx* entry);

// Whether the folder open at `folderFd` holds an entry `name` (a link counts, even
// one that leads nowhere).
bool contains(int folderFd, const QByteArray& name);

// Whether `inner`, found inside `outer`, is another mount: their mount ids differ
// where the kernel tells them (which also catches a bind mount of the same file
// system), else their devices.
bool isOtherMount(const struct statx& outer, const struct statx& inner);

// Opens the folder `name` of `parentFd` for reading, as `entry` described it: never
// through a link, EXDEV when it is another mount than `parent`, ESTALE when another
// folder took its name since it was looked at. A descriptor, or -errno.
int openFolder(int parentFd, const struct statx& parent, const QByteArray& name, const struct statx& entry);

// The names in the folder open at `folderFd` (which stays open), read in full before
// anything is changed, as changing a folder while listing it may skip entries.
// 0 or an errno (the names read so far are kept).
int listNames(int folderFd, std::vector<QByteArray>* names);
// listNames of a folder that may hold more names than are wanted: EOVERFLOW, and no
// more read, once it holds more than `limit`.
int listNames(int folderFd, std::vector<QByteArray>* names, std::size_t limit);

// An entry of a folder listing: its name and inode number.
struct Named
{
    QByteArray name;
    ino_t inode = 0;
};

// listNames, with each entry's inode number as the listing gives it.
int listEntries(int folderFd, std::vector<Named>* entries);

} // namespace FolderEntries
