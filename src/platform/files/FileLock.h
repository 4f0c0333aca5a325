#pragma once

#include <QString>

// An exclusive advisory lock (flock) on a lock file, held from construction to
// destruction. Every writer of a shared file takes it around its read-modify-write,
// in this process or another. Blocks until the lock is free, unless asked not to
// wait. Taking it writes and syncs nothing, so it never waits on the disk; the kernel
// lets it go however the process ends.
class FileLock
{
public:
    enum class Wait { untilFree, no };

    // Creates `lockPath` when missing (its folder too).
    explicit FileLock(const QString& lockPath, Wait wait = Wait::untilFree);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked.
    bool isLocked() const { return m_fd >= 0; }
    // Not locked because another holder has it (only when not waiting).
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
