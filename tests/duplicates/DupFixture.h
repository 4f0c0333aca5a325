#pragma once

#include "duplicates/DupEntry.h"
#include "duplicates/DupFinder.h"
#include "duplicates/DupReader.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Contents that differ from file to file: `size` bytes of a pattern drawn from `seed`.
inline QByteArray patterned(qint64 size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// The entry the walk would hand over for the file at `path`.
inline DupEntry entryOf(const QString& path)
{
    struct stat st {};
    struct stat folder {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    ::lstat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder);
    return {path, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            quint64(st.st_dev), quint64(st.st_ino), quint64(folder.st_dev), quint64(folder.st_ino)};
}

// A walk that hands over exactly these entries.
inline DupFinder::Walk walkOf(const QList<DupEntry>& entries)
{
    return [entries](const QString&, const DupFinder::Found& found, std::stop_token) {
        for (const DupEntry& entry : entries)
            found(entry);
    };
}

// What goes wrong when one file is read: it cannot be opened, or reads that touch
// bytes `from` to `to` (excluded) fail.
struct ReadFault
{
    bool cannotOpen = false;
    qint64 from = 0;
    qint64 to = 0;
};

// The file an open descriptor reads.
inline QByteArray pathOfDescriptor(int fd)
{
    char target[4096];
    const ssize_t length = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                      sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

// The system's reader, with `fault` on the file at `path`. Reads that reach the
// faulty bytes give what lies before them, then fail.
inline DupReader failingReader(const QString& path, ReadFault fault)
{
    const DupReader plain = DupReader::system();
    const QByteArray target = QFile::encodeName(path);
    DupReader reader;
    reader.open = [plain, target, fault](const QByteArray& name) {
        return name == target && fault.cannotOpen ? -1 : plain.open(name);
    };
    reader.readAt = [plain, target, fault](int fd, char* buffer, size_t count, off_t offset) -> ssize_t {
        const qint64 end = qint64(offset) + qint64(count);
        if (offset < fault.to && end > fault.from && pathOfDescriptor(fd) == target) {
            if (offset >= fault.from) {
                errno = EIO;
                return -1;
            }
            count = size_t(fault.from - offset);
        }
        return plain.readAt(fd, buffer, count, offset);
    };
    return reader;
}
