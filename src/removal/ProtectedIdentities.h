#pragma once

#include <QString>
#include <QStringList>

// The protected folders known by their identity (device and inode) as well as by
// their paths, so that another path to them or into them (a bind mount, a second
// mount of the same file system) is held too. Each test walks the folders on the
// way up from the item, following the links the system would follow to reach it.
namespace ProtectedIdentities {

struct Folders
{
    QStringList roots;          // protected themselves only
    QStringList prefixes;       // protected with everything inside them
    QStringList systemPrefixes; // the same, unless the item lies inside the home folder
    QStringList homeForms;      // the home folder as written and with its links resolved
    quint64 generation = 0;     // changes whenever the lists do (their identities are read again)
};

// Whether the item at `path` (standardized) is one of the roots, or lies in one of
// the prefixes, by identity.
bool isLocked(const QString& path, const Folders& folders);

// Whether one of `folders` lies somewhere below the item at `path`, by identity.
bool holdsAny(const QString& path, const QStringList& folders);

} // namespace ProtectedIdentities
