/*
 * Adapts the system's open and positioned-read calls to DupReader, and loops partial reads so that
 * callers of readFully get whole buffers.
 */
#include "duplicates/DupReader.h"

#include "platform/files/FileDescriptor.h"

DupReader DupReader::system()
{
    return {[](const QByteArray& path) { return FileDescriptor::openFile(path).release(); },
            &FileDescriptor::readAt};
}

qint64 DupReader::readFully(int fd, char* buffer, std::size_t count, qint64 offset) const
{
    std::size_t done = 0;
    while (done < count) {
        const qint64 got = readAt(fd, buffer + done, count - done, offset + qint64(done));
        if (got < 0)
            return -1;
        // A zero read means end of file, so a short count is returned instead of looping forever.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return qint64(done);
}
