#pragma once

#include <QByteArray>

#include <sys/types.h>

// Hands a tree to a user, as the administrator pass does with what it moved into
// the user's Trash: every folder, link and singly-linked file of the entry `name` of
// the folder open at `folderFd` gets the owner `uid`:`gid`. Links are changed
// themselves, never followed; nothing on another mount is entered; a file with other
// hard links keeps its owner, as handing it over would hand over the same file
// elsewhere. 0, or the errno of the first failure (EINVAL for the owner -1, which
// names nobody).
namespace OwnerChange {

int giveTo(int folderFd, const QByteArray& name, uid_t uid, gid_t gid);

} // namespace OwnerChange
