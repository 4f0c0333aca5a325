#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The mount points this process sees, from /proc/self/mountinfo. A removal never
// goes through one: rm --one-file-system does not tell a bind mount of the same
// file system apart, and a folder moved or deleted as a whole would take the
// mounted files along.
namespace Mounts {

// The mount points listed in mountinfo text, with the kernel's octal escapes
// (\040 for a space, \011, \012, \134) decoded.
QStringList mountPointsIn(const QByteArray& mountinfo);

// The mount points of network and FUSE file systems (nfs, nfs4, cifs, smb3, 9p,
// fuse and fuse.*) listed in mountinfo text: folders a walk of the user's disk
// stays out of.
QStringList remoteMountPointsIn(const QByteArray& mountinfo);

// Whether `path` (absolute, standardized, its folders' links resolved) is a mount
// point or holds one somewhere below it. True also when the mount table cannot be
// read, as nothing can then be ruled out.
bool isOrContainsMountPoint(const QString& path);

// Whether `path` (absolute, standardized) is a mount point now; false also when the
// mount table cannot be read.
bool isMountPoint(const QString& path);

} // namespace Mounts
