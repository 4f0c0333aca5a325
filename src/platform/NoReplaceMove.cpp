/*
 * Moves a path without replacing an existing target, by renameat2 with RENAME_NOREPLACE, or by a
 * hard link and unlink where the kernel or file system lacks that flag.
 */
#include "platform/NoReplaceMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NoReplaceMove {

int move(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only EINVAL and ENOSYS fall back; EEXIST and any other error return as they are.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    return moveByLinking(from, to);
}

int moveByLinking(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode)) {
        if (::lstat(to.constData(), &st) == 0)
            return EEXIST;
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    }
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

} // namespace NoReplaceMove
