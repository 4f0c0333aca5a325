#pragma once

#include "duplicates/DupFile.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QUuid>

// A set of files whose contents are identical byte for byte.
struct DupGroup
{
    QUuid id;
    qint64 size = 0;       // logical length of each copy
    QList<DupFile> files;  // oldest first when built
    // SHA-256 of the contents, 32 bytes; empty for names of one file alone, which
    // are not read through (a removal then trusts only an unchanged kept name).
    QByteArray digest;

    // Bytes that removing every copy but one would free: hard links of one inode
    // share their blocks, so each inode counts once.
    qint64 wasted() const;
    // How many distinct inodes the copies are.
    qsizetype inodeCount() const;
    // What removing `files[index]` frees when the selected copies go: nothing when an
    // unselected copy, or a selected one listed before it, is the same inode.
    qint64 freedBy(qsizetype index) const;

    friend bool operator==(const DupGroup&, const DupGroup&) = default;
};

Q_DECLARE_METATYPE(DupGroup)
