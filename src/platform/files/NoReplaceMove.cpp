/*
 * Tries renameat2 with RENAME_NOREPLACE, and turns to linking only when the kernel or file system
 * does not take that flag (EINVAL or ENOSYS); any other error, EEXIST included, is returned as it
 * is.
 */
#include "platform/files/NoReplaceMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NoReplaceMove {

int move(const QByteArray& from, const QByteArray& to)
{
    return moveAt(AT_FDCWD, from, AT_FDCWD, to);
}

int moveAt(int fromFd, const QByteArray& from, int toFd, const QByteArray& to)
{
    if (::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    return moveByLinking(fromFd, from, toFd, to);
}

int moveByLinking(int fromFd, const QByteArray& from, int toFd, const QByteArray& to)
{
    struct stat st;
    if (::fstatat(fromFd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(st.st_mode)) {
        // A folder cannot be hard-linked, so a taken `to` is answered with EEXIST before the plain
        // rename.
        if (::fstatat(toFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        return ::renameat(fromFd, from.constData(), toFd, to.constData()) == 0 ? 0 : errno;
    }
    // linkat fails with EEXIST when `to` exists, which is what keeps this from replacing anything.
    if (::linkat(fromFd, from.constData(), toFd, to.constData(), 0) != 0)
        return errno;
    if (::unlinkat(fromFd, from.constData(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFd, to.constData(), 0);
        return error;
    }
    return 0;
}

} // namespace NoReplaceMove
