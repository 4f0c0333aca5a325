#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the system records of one entry: its identity, type, size and last change.
struct FileStatus
{
    enum class Type { other, regular, folder, link };
    enum class Links { notFollowed, followed };

    quint64 device = 0;
    quint64 inode = 0;
    Type type = Type::other;
    qint64 size = 0;
    quint64 links = 1; // its names (hard links)
    qint64 modifiedNs = 0; // since the epoch

    bool isRegular() const { return type == Type::regular; }
    bool isFolder() const { return type == Type::folder; }
    bool isLink() const { return type == Type::link; }
    // Whole milliseconds, rounded down (also before the epoch).
    qint64 modifiedMs() const { return (modifiedNs - ((modifiedNs % 1'000'000) + 1'000'000) % 1'000'000) / 1'000'000; }

    // The entry at `path`, a link itself unless links are followed; nothing when it
    // cannot be read, and for an empty path or one holding a NUL.
    static std::optional<FileStatus> of(const QString& path, Links links = Links::notFollowed);
    // The entry open at the descriptor `fd`; nothing when it cannot be read.
    static std::optional<FileStatus> ofDescriptor(int fd);

    // Whether this process may write to `path`, by its real user and group.
    static bool isWritable(const QString& path);
};
