/*
 * Looks at entries relative to a folder descriptor with statx, which never follows links or sets
 * off an automount, and compares identities and mounts to decide whether a folder may be entered.
 * openFolder needs the statx result that this file's stat gave for the entry before opening, and
 * checks the opened descriptor against it. Listings duplicate the descriptor before handing it to
 * a directory stream, so closing the stream leaves the caller's descriptor open.
 */
#include "platform/files/FolderEntries.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace FolderEntries {

namespace {

// A kernel that cannot report the mount id leaves STATX_MNT_ID out of stx_mask, which isOtherMount
// checks before using it.
constexpr unsigned kStatxFields = STATX_TYPE | STATX_INO | STATX_MNT_ID | STATX_NLINK;

// Identity is the inode on its device; the mount is compared apart, by isOtherMount.
bool isSameEntry(const struct statx& a, const struct statx& b)
{
    return a.stx_ino == b.stx_ino && a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor;
}

} // namespace

int stat(int folderFd, const QByteArray& name, struct statx* entry)
{
    // With an empty name, AT_EMPTY_PATH makes statx describe the folder open at `folderFd` itself.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    return ::statx(folderFd, name.constData(), flags, kStatxFields, entry) == 0 ? 0 : errno;
}

bool contains(int folderFd, const QByteArray& name)
{
    struct statx entry;
    // An empty name is refused here, as stat would answer for the folder itself.
    return !name.isEmpty() && stat(folderFd, name, &entry) == 0;
}

bool isOtherMount(const struct statx& outer, const struct statx& inner)
{
    if ((outer.stx_mask & STATX_MNT_ID) && (inner.stx_mask & STATX_MNT_ID))
        return outer.stx_mnt_id != inner.stx_mnt_id;
    return outer.stx_dev_major != inner.stx_dev_major || outer.stx_dev_minor != inner.stx_dev_minor;
}

int openFolder(int parentFd, const struct statx& parent, const QByteArray& name, const struct statx& entry)
{
    // Checked before opening as well, so a folder on another mount is never even opened.
    if (isOtherMount(parent, entry))
        return -EXDEV;
    // O_NOFOLLOW: a link swapped in for the folder is never entered.
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    // A folder swapped in (or a mount made there) since it was looked at is not entered.
    struct statx opened;
    const int error = stat(fd, {}, &opened);
    // `entry` is the stat taken before opening; a different inode or device there means the name
    // now leads elsewhere.
    if (error || !isSameEntry(opened, entry) || isOtherMount(parent, opened)) {
        ::close(fd);
        return error ? -error : -ESTALE;
    }
    return fd;
}

namespace {

// Calls `take(entry)` for each entry of the folder open at `folderFd` but "." and "..",
// until it answers false (a void `take` is never stopped): EOVERFLOW then.
template <typename Take>
int forEachEntry(int folderFd, Take take)
{
    // The duplicate shares the caller's file offset, so rewinddir below is needed to start from
    // the first entry when the descriptor was listed before.
    const int own = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR* folder = own < 0 ? nullptr : ::fdopendir(own);
    if (!folder) {
        const int error = errno;
        if (own >= 0)
            ::close(own);
        return error;
    }
    ::rewinddir(folder);
    // readdir answers null both at the end and on failure; only errno set to 0 beforehand tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            // Chosen at compile time by what `take` returns, so a void `take` costs no check.
            if constexpr (std::is_same_v<decltype(take(*entry)), bool>) {
                if (!take(*entry)) {
                    errno = EOVERFLOW;
                    break;
                }
            } else {
                take(*entry);
            }
        }
        // Cleared after each entry, so that a value left by `take` is not read as a failure of the
        // next readdir.
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    return error;
}

} // namespace

int listNames(int folderFd, std::vector<QByteArray>* names)
{
    return forEachEntry(folderFd, [names](const dirent& entry) { names->emplace_back(entry.d_name); });
}

int listNames(int folderFd, std::vector<QByteArray>* names, std::size_t limit)
{
    return forEachEntry(folderFd, [names, limit](const dirent& entry) {
        // With a limit of 2 and three names, the third call finds 2 names held and answers false,
        // giving EOVERFLOW.
        if (names->size() >= limit)
            return false;
        names->emplace_back(entry.d_name);
        return true;
    });
}

int listEntries(int folderFd, std::vector<Named>* entries)
{
    return forEachEntry(folderFd,
                        [entries](const dirent& entry) { entries->push_back({entry.d_name, entry.d_ino}); });
}

} // namespace FolderEntries
