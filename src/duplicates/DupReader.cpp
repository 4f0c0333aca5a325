#include "duplicates/DupReader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

DupReader DupReader::system()
{
    return {[](const QByteArray& path) { return ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); },
            [](int fd, char* buffer, size_t count, off_t offset) { return ::pread(fd, buffer, count, offset); }};
}

ssize_t DupReader::readFully(int fd, char* buffer, size_t count, off_t offset) const
{
    size_t done = 0;
    while (done < count) {
        const ssize_t got = readAt(fd, buffer + done, count - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}
