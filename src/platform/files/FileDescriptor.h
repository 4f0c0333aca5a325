#pragma once

#include "platform/files/FileStatus.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>

class QFile;

// A descriptor this object owns and closes on every way out; move-only. Readers
// that work on descriptors themselves (the duplicate finder's digests, the space
// map's levels) open and read through it, so that no system call is made outside
// the platform layer.
//
// Every reader of a file from outside opens it here: only a regular file is ever
// opened, and never blocking on the way. A FIFO, a device or a socket where a file
// was expected is opened without waiting for a peer (O_NONBLOCK), seen for what it
// is (fstat, after the open, so nothing can be swapped in between) and closed before
// anything is read.
//
// Usage:
//
//     FileDescriptor file = FileDescriptor::openFile(path);   // a link is not followed
//     if (!file.isOpen())
//         return {};
//     file.advise(FileDescriptor::Access::random);           // only the edges are read
//     char head[4096];
//     const qint64 got = FileDescriptor::readAt(file.get(), head, sizeof head, 0);
//     if (got < 0)
//         return {};                                         // a failure, not a short file
class FileDescriptor
{
public:
    FileDescriptor() = default;
    // Takes `fd` over (-1 for none).
    explicit FileDescriptor(int fd);
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    // The regular file at `path` (the system's bytes), open for reading; none when it
    // cannot be opened, when it is no regular file, when `path` names a link (unless
    // links are followed) and when it holds a NUL.
    static FileDescriptor openFile(const QByteArray& path, FileStatus::Links links = FileStatus::Links::notFollowed);
    // openFile() for a small file read through at once (a record of /proc, read for
    // each process every few seconds): O_NONBLOCK, which reads of a regular file
    // ignore, stays set, and two system calls are saved.
    static FileDescriptor openSmallFile(const QByteArray& path, FileStatus::Links links);
    // `file` (by its name) opened for reading through `openFile`; false, and `file`
    // left closed, when that gives none. For readers built on QFile (and a QImageReader
    // handed the file, never the path).
    static bool openInto(QFile& file, FileStatus::Links links);
    // The folder at `path`, open for listing; links on the way and at its end are
    // followed, as for a folder the user named himself. None when it is no folder
    // or the path holds a NUL.
    static FileDescriptor openFolder(const QString& path);

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

    // How the file will be read, so that the kernel reads ahead (sequential) or
    // only what is asked for (random).
    enum class Access { sequential, random };
    void advise(Access access) const;
    // Asks the kernel to start reading `length` bytes from `offset` now, without
    // waiting for them: reads of several files then overlap on the disk.
    void prefetch(qint64 offset, qint64 length) const;

    // Up to `count` bytes of the file open at `fd`, from `offset`, retried when a
    // signal interrupts the read: how many were read, 0 at the end, -1 on a failure
    // (errno tells which).
    static qint64 readAt(int fd, char* buffer, std::size_t count, qint64 offset);

private:
    int m_fd = -1;
};
