#pragma once

#include <QString>

#include <optional>

// What tells an item in the Trash apart from a later one given the same name once
// the Trash was emptied: its device and inode (inodes are reused, so not enough on
// their own) and the deletion date its info file gives.
struct TrashedIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    QString deletionDate; // the info file's DeletionDate text; empty when there is none

    // The identity of what lies at `trashedPath` now; nothing when nothing is there.
    static std::optional<TrashedIdentity> of(const QString& trashedPath);

    friend bool operator==(const TrashedIdentity&, const TrashedIdentity&) = default;
};
