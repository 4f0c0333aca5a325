#include "platform/processes/FileLease.h"

#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace FileLease {

namespace {

// A lease broken by another process's open is told to its holder with SIGIO, whose
// default ends the process. Our lease lasts a few system calls, but an open can land
// in them: the signal is ignored, unless someone handles it already.
void ignoreLeaseBreaks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGIO, &ignore, nullptr);
        }
    });
}

} // namespace

Answer ask(const QByteArray& path)
{
    // Only a regular file is opened: opening a device can act on it.
    struct stat before;
    if (path.contains('\0') || ::lstat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return Answer::refused;
    ignoreLeaseBreaks();
    // Opened without blocking: a file another program holds a lease on answers at once
    // instead of waiting for that lease to be broken.
    errno = 0;
    const FileDescriptor file = FileDescriptor::openSmallFile(path, FileStatus::Links::notFollowed);
    if (!file.isOpen())
        return errno == EWOULDBLOCK ? Answer::open : Answer::refused;
    if (::fcntl(file.get(), F_SETLEASE, F_WRLCK) != 0)
        return errno == EAGAIN ? Answer::open : Answer::refused; // EINVAL, EACCES: no lease here
    ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
    return Answer::closed;
}

} // namespace FileLease
