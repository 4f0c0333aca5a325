#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <functional>

// How the duplicate finder reads files: open, read at an offset, close. The
// system's calls by default; tests put failures in.
struct DupReader
{
    // A descriptor open for reading, links not followed; -1 when it cannot be opened.
    // The caller owns it.
    std::function<int(const QByteArray& path)> open;
    // Up to `count` bytes at `offset`: how many were read, 0 at the end, -1 on failure.
    std::function<qint64(int fd, char* buffer, std::size_t count, qint64 offset)> readAt;

    static DupReader system();

    // Reads until `count` bytes are in or the file ends: how many were read, -1 on a failure.
    qint64 readFully(int fd, char* buffer, std::size_t count, qint64 offset) const;
};
