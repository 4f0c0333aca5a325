#pragma once

#include "platform/files/FileStatus.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The one way a file is read whole (and then taken apart into lines, records or a
// JSON tree). Each kind of file has a byte limit far above the largest real file of
// its kind; a file past it is not read at all (its size says so) or, when it grows
// while being read, read only one byte past the limit, and comes back as a failure.
// That bounds the memory and the time a hostile or broken file can cost:
//
// - it is opened through FileDescriptor (O_NONBLOCK, then fstat): only a regular file
//   is read, and a FIFO, socket or device never holds the reader up;
// - where a user's file is expected, a file of a kernel file system (/proc, /sys and
//   their kin, found by fstatfs on the opened descriptor) is refused: such a file
//   can be endless while fstat calls it regular (/proc/self/pagemap);
// - the buffer grows with what is read, never to the limit up front.
//
// Usage:
//
//     const BoundedRead::Result read = BoundedRead::read(path, BoundedRead::Kind::settings);
//     if (!read.ok())
//         return {};                       // read.failure, read.message() tell why
//     for (const QByteArray& line : read.bytes.split('\n'))
//         ...
namespace BoundedRead {

enum class Kind {
    settings,        // a small text file of settings: user-dirs.dirs, profiles.ini, a .trashinfo, a desktop entry
    browserData,     // a browser's Preferences, extensions.json, an extension's manifest or messages
    removalHistory,  // history.json: 5,000 entries, each with two paths
    storageHistory,  // storage-history.json: 90 days of hourly samples
    propertyList,    // an Info.plist or a launchd list
    packageDatabase, // dpkg's status, a package's .list or .md5sums
    kernelTable,     // a table of /proc (mountinfo, a process's environment): read where it is
    adminRequest,    // the administrator helper's list of items, on its standard input
};

enum class Failure {
    none,
    missing,       // nothing at the path
    notRegular,    // a folder, FIFO, socket or device
    kernelFile,    // a file of /proc or /sys where a user's file was expected
    tooLarge,      // past the limit of its kind
    unreadable,    // refused by the system (permissions, an I/O error)
};

struct Result
{
    QByteArray bytes;
    Failure failure = Failure::none;
    int error = 0;     // the errno of an unreadable file
    qint64 limit = 0;  // the limit of a file too large

    bool ok() const { return failure == Failure::none; }
    // One line for the user: why `name` (a file's name, as shown) could not be read.
    QString message(const QString& name) const;
};

// The byte limit of files of `kind`.
qint64 limitOf(Kind kind);

// The whole file at `path`, within the limit of its kind.
Result read(const QString& path, Kind kind, FileStatus::Links links = FileStatus::Links::followed);

// At most `bytes` (never more than the limit of its kind) of the file at `path` from
// byte `offset` on, for a file read piece by piece however large it grew; fewer
// only at its end.
Result readPiece(const QString& path, Kind kind, qint64 offset, qint64 bytes);

// The same for this process's standard input, read from where it stands; it too
// must be a regular file (a pipe or a terminal could keep the reader waiting).
Result readStandardInput(Kind kind);

} // namespace BoundedRead
