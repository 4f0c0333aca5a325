#pragma once

#include <QByteArray>

// Whether a file is open anywhere, asked of the kernel: a write lease is granted on a
// file only while no other descriptor of any process, of any account, hidden or not,
// holds it open (a mapping counts too). The lease is taken on a descriptor opened for
// reading and given back at once; a program that opens the file in between waits for
// no more than that.
//
// The kernel grants leases only to the file's owner (or the administrator) and only on
// file systems that keep them: elsewhere the answer is `refused`, and the caller asks
// the process list instead.
//
// Usage:
//
//     switch (FileLease::ask(path)) {
//     case FileLease::Answer::closed:  …   // no process holds it
//     case FileLease::Answer::open:    …   // some process does
//     case FileLease::Answer::refused: …   // the kernel cannot tell us: ask /proc
//     }
namespace FileLease {

enum class Answer { closed, open, refused };

// Asks about the regular file at `path` (the system's bytes; a link at its end is not
// followed). Anything but a regular file is `refused` without being opened: a FIFO or
// a device is never opened here.
Answer ask(const QByteArray& path);

// What the scans call, so that a test can stand in a file system that keeps no leases.
using Asker = Answer (*)(const QByteArray& path);

} // namespace FileLease
