/*
 * Walks a folder tree and reports each candidate file through the found callback. Each report
 * carries the file's size, its modification time in nanoseconds, and the device and inode of both
 * the file and its parent folder. Hidden entries and package folders are skipped whole. Other
 * non-files and small files are not reported, but walking continues into them.
 */
#include "duplicates/DupFinder.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"

namespace DupFinder {

namespace {

bool isHidden(const DirWalk::Entry& entry)
{
    return entry.rawName[0] == '.';
}

// Only a folder whose name has a dot inside can carry a bundle extension.
bool isPackage(const DirWalk::Entry& entry)
{
    return entry.name().indexOf('.', 1) > 0 && FS::hasPackageExtension(entry.fileName());
}

} // namespace

void walkFolder(const QString& root, const Found& found, std::stop_token stop, QThreadPool* pool)
{
    DirWalk::Options options;
    options.pool = pool;
    options.followRootLink = true;
    options.stop = std::move(stop);
    DirWalk::walk(root, [&](const DirWalk::Entry& entry) {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        if (isHidden(entry) || (entry.isFolder() && isPackage(entry)))
            return DirWalk::Visit::skip;
        // Folders and other non-files are entered here; files under minimumSize are simply not
        // reported.
        if (!entry.isFile() || entry.size < minimumSize)
            return DirWalk::Visit::enter;
        // A file whose parent folder cannot be examined is left out rather than reported without
        // the folder's identity.
        const std::optional<FileStatus> folder = FileStatus::ofDescriptor(entry.parentFd);
        if (!folder)
            return DirWalk::Visit::enter;
        found({entry.path(), entry.size,
               qint64(entry.modified.tv_sec) * 1'000'000'000 + entry.modified.tv_nsec,
               quint64(entry.device), quint64(entry.inode), folder->device, folder->inode});
        return DirWalk::Visit::enter;
    }, options);
}

} // namespace DupFinder
