/*
 * Walks the tree depth first through folder descriptors: each entry is stat'ed without following
 * links, a non-folder is changed by name without following it, and a folder is opened through
 * FolderEntries::openFolder, changed through its descriptor, and listed in full before its
 * children are visited. Failures do not stop the walk; the first one is returned.
 */
#include "platform/files/OwnerChange.h"

#include "platform/files/FolderEntries.h"

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace OwnerChange {

namespace {

int giveEntry(int parentFd, const struct statx& parent, const QByteArray& name, uid_t uid, gid_t gid)
{
    struct statx entry;
    if (const int error = FolderEntries::stat(parentFd, name, &entry))
        return error;
    if (!S_ISDIR(entry.stx_mode)) {
        // A file with other hard links is left as it is and counts as no failure.
        if (entry.stx_nlink > 1)
            return 0;
        return ::fchownat(parentFd, name.constData(), uid, gid, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    const int folderFd = FolderEntries::openFolder(parentFd, parent, name, entry);
    if (folderFd < 0)
        return -folderFd;
    // fchown on the descriptor changes the folder that openFolder checked, whatever its name now
    // leads to.
    int firstError = ::fchown(folderFd, uid, gid) == 0 ? 0 : errno;
    std::vector<QByteArray> names;
    if (const int error = FolderEntries::listNames(folderFd, &names); error && !firstError)
        firstError = error;
    for (const QByteArray& child : names) {
        // This folder's own stat is passed as the parent, so each child is checked against the
        // mount it lies on.
        const int error = giveEntry(folderFd, entry, child, uid, gid);
        if (!firstError)
            firstError = error;
    }
    ::close(folderFd);
    return firstError;
}

} // namespace

int giveTo(int folderFd, const QByteArray& name, uid_t uid, gid_t gid)
{
    // For chown, -1 means "leave unchanged", so it is refused rather than taken as an owner.
    if (uid == uid_t(-1) || gid == gid_t(-1) || name.isEmpty() || name.contains('/'))
        return EINVAL;
    struct statx folder;
    if (const int error = FolderEntries::stat(folderFd, {}, &folder))
        return error;
    return giveEntry(folderFd, folder, name, uid, gid);
}

} // namespace OwnerChange
