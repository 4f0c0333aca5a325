/*
 * Checks a ticked copy and its group's kept copies on disk again just before removal, using fresh
 * file status and the hasher. stillSafe first requires the copy to still have its scanned size and
 * modification time. It then needs an unticked copy that intact confirms and that matches the copy
 * byte for byte. intact skips the full rehash only when device, inode, size and time are all
 * unchanged.
 */
#include "duplicates/DupRecheck.h"

#include "platform/files/FileStatus.h"

namespace DupRecheck {

namespace {

// The file as it is now, links not followed; nothing unless it is a regular file.
std::optional<FileStatus> regularFile(const QString& path)
{
    const std::optional<FileStatus> status = FileStatus::of(path);
    if (!status || !status->isRegular())
        return std::nullopt;
    return status;
}

bool asScanned(const FileStatus& st, const DupGroup& group, const DupFile& file)
{
    return st.size == group.size && st.modifiedNs == file.stamp.modifiedNs;
}

// A kept copy still holds the scanned contents.
bool intact(const DupGroup& group, const DupFile& keeper, const DupHasher& hasher)
{
    const std::optional<FileStatus> now = regularFile(keeper.url.toLocalFile());
    if (!now || now->size != group.size)
        return false;
    const bool sameInode = now->device == keeper.stamp.device && now->inode == keeper.stamp.inode;
    if (sameInode && asScanned(*now, group, keeper))
        return true;
    return hasher.full(keeper.url.toLocalFile(), group.size) == group.digest;
}

} // namespace

bool stillSafe(const DupGroup& group, qsizetype index, const DupHasher& hasher)
{
    const DupFile& copy = group.files.at(index);
    const std::optional<FileStatus> now = regularFile(copy.url.toLocalFile());
    if (!now || !asScanned(*now, group, copy))
        return false;
    bool keepsOne = false;
    for (const DupFile& keeper : group.files) {
        if (keeper.selected)
            continue;
        keepsOne = true;
        if (intact(group, keeper, hasher)
            && hasher.sameBytes(copy.url.toLocalFile(), keeper.url.toLocalFile(), group.size))
            return true;
    }
    // keepsOne is false here only when every copy is ticked, so removal goes ahead; otherwise no
    // kept copy passed and the copy stays.
    return !keepsOne;
}

} // namespace DupRecheck
