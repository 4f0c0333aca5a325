#pragma once

#include "platform/files/Paths.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The files the running processes hold open, as /proc tells it: the targets of the
// links in each /proc/PID/fd. A file a program holds open is not freed by removing
// it, and a log it still writes to is lost to it; a cleanup leaves such files be.
//
// The kernel's own answer, a lease (FileLease), comes first where it can be had; this
// reading serves where the file system keeps no leases or the file is not the user's.
//
// What cannot be told is never read as "not open": the whole answer is unknown when
// /proc cannot be listed, when a process of the user hides its descriptors (one made
// undumpable, such as an agent holding keys: its fd folder is the administrator's),
// or when the processes hold more descriptors than the bound. A zombie, or a process
// past closing its files on its way out, hides its folder too, but holds nothing. A process of another
// account is read where it can be (all of them for the administrator); otherwise it
// is passed over: it cannot open the user's private files, and is not the user's to
// ask about.
//
// Usage:
//
//     const std::optional<OpenFiles> held = OpenFiles::read(::getuid());
//     if (!held || held->holds(realPath))
//         return;                       // open, or it cannot be told
class OpenFiles
{
public:
    // Descriptors read in all before the answer is unknown: far above what a desktop's
    // processes hold together (a few tens of thousands), and it bounds the memory and
    // time a process holding millions costs.
    static constexpr qsizetype maxDescriptors = 1 << 20;

    // The open files of every process, read now; nothing when that cannot be told.
    // `uid` is the user whose processes must all be read; `procRoot` lets tests point
    // at a fixture tree.
    static std::optional<OpenFiles> read(uint uid,
                                         const QString& procRoot = Paths::underSysroot(QStringLiteral("/proc")));

    // Whether a process holds open the file at `realPath` (a path with its links
    // resolved, as the kernel names open files) or one inside that folder.
    bool holds(const QString& realPath) const;

    // The user ids of a /proc/PID/status text (real, effective, saved, file system):
    // nothing when it has no well-formed "Uid:" line.
    static std::optional<QList<uint>> uidsIn(const QByteArray& status);

    // Whether a /proc/PID/stat text tells a process that holds no file any more: a
    // zombie or one exiting, down to its last thread. False when it cannot be read.
    static bool holdsNothing(const QByteArray& stat);

private:
    QStringList m_paths; // sorted
};
