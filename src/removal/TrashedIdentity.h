#pragma once

#include <QString>

#include <optional>

// What tells an item in the Trash apart from a later one given the same name once
// the Trash was emptied: its file system and inode (inodes are reused, so not enough
// on their own) and the deletion date its info file gives. The file system is known
// by its UUID where it has one (FileSystemId), so that a drive plugged in again under
// another device number still holds the same item; by its device number otherwise.
struct TrashedIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    QString deletionDate; // the info file's DeletionDate text; empty when there is none
    QString fileSystem;   // FileSystemId; empty when unknown (the device then tells)

    // The identity of what lies at `trashedPath` now; nothing when nothing is there.
    static std::optional<TrashedIdentity> of(const QString& trashedPath);

    friend bool operator==(const TrashedIdentity& a, const TrashedIdentity& b)
    {
        const bool sameFileSystem = !a.fileSystem.isEmpty() && !b.fileSystem.isEmpty() ? a.fileSystem == b.fileSystem
                                                                                        : a.device == b.device;
        return sameFileSystem && a.inode == b.inode && a.deletionDate == b.deletionDate;
    }
};
