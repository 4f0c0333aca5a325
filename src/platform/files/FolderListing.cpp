/*
 * Opens the folder once, stats it and reads all its names before looking at any, then classes each
 * name relative to that one descriptor. An entry that cannot be stat'ed is marked unreadable on
 * its own, without failing the listing.
 */
#include "platform/files/FolderListing.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FolderEntries.h"

#include <sys/stat.h>

namespace FolderListing {

namespace {

Kind kindOf(int folderFd, const struct statx& folder, const QByteArray& name)
{
    struct statx entry {};
    // Without STATX_TYPE in the mask, the mode cannot be relied on.
    if (FolderEntries::stat(folderFd, name, &entry) != 0 || !(entry.stx_mask & STATX_TYPE))
        return Kind::unreadable;
    if (!S_ISDIR(entry.stx_mode))
        return Kind::other;
    // Compared with the listed folder's own stat, so a folder mounted there reads as a mount
    // point.
    return FolderEntries::isOtherMount(folder, entry) ? Kind::mountPoint : Kind::folder;
}

} // namespace

std::optional<std::vector<Entry>> read(const QString& folder)
{
    const FileDescriptor opened = FileDescriptor::openFolder(folder);
    if (!opened.isOpen())
        return std::nullopt;
    struct statx level {};
    std::vector<QByteArray> names;
    if (FolderEntries::stat(opened.get(), {}, &level) != 0 || FolderEntries::listNames(opened.get(), &names) != 0)
        return std::nullopt;
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (QByteArray& name : names) {
        const Kind kind = kindOf(opened.get(), level, name);
        entries.push_back({std::move(name), kind});
    }
    return entries;
}

} // namespace FolderListing
