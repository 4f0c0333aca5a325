#pragma once

#include "support/Forked.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

// A small file system that a test can fill to its last byte: a tmpfs mounted over
// `folder` in a mount namespace of its own (runInOwnMounts), seen by `check` only.
// kNoMountNamespace when it cannot be made here.
inline int runOnSmallDisk(const QString& folder, const std::function<int()>& check)
{
    QDir().mkpath(folder);
    return runInOwnMounts([&] {
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=512k,mode=0700") != 0)
            return kNoMountNamespace;
        return check();
    });
}

inline QString fillerIn(const QString& folder)
{
    return folder + QStringLiteral("/.filler");
}

// Fills the file system of `folder` to its last byte; false when it would not fill.
inline bool fillDisk(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(fillerIn(folder)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.constData(), size_t(size)) == size) {
        }
    }
    const bool full = ::write(fd, "f", 1) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

inline void freeDisk(const QString& folder)
{
    ::unlink(QFile::encodeName(fillerIn(folder)).constData());
}
