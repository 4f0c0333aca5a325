#pragma once

#include <QByteArray>

#include <functional>
#include <sys/types.h>

// How the duplicate finder reads files: open, read at an offset, close. The
// system's calls by default; tests put failures in.
struct DupReader
{
    // A descriptor open for reading, links not followed; -1 when it cannot be opened.
    std::function<int(const QByteArray& path)> open;
    // Up to `count` bytes at `offset`: how many were read, 0 at the end, -1 on failure.
    std::function<ssize_t(int fd, char* buffer, size_t count, off_t offset)> readAt;

    static DupReader system();

    // Reads until `count` bytes are in or the file ends: how many were read, -1 on a failure.
    ssize_t readFully(int fd, char* buffer, size_t count, off_t offset) const;
};
