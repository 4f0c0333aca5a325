#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a lock file, held from construction to
// destruction. Every writer of a shared file takes it around its read-modify-write,
// in this process or another. Blocks until the lock is free.
class FileLock
{
public:
    // Creates `lockPath` when missing (its folder too).
    explicit FileLock(const QString& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked.
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
