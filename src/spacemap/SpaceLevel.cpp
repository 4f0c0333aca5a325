/*
 * Lists a folder one level deep. Each listing entry becomes a SpaceItem with a url, a raw byte
 * path when its name is no valid text, and the flags that decide whether it opens as a level.
 */
#include "spacemap/SpaceLevel.h"

#include "platform/files/FS.h"
#include "platform/files/FileNames.h"
#include "platform/files/FolderListing.h"

#include <QDir>
#include <QFile>

namespace SpaceLevel {

namespace {

SpaceItem itemFor(const FolderListing::Entry& entry, const QDir& dir)
{
    const QString name = QFile::decodeName(entry.name);
    SpaceItem item;
    item.url = QUrl::fromLocalFile(dir.filePath(name));
    const bool faithful = FileNames::isFaithful(entry.name);
    if (!faithful) {
        const QByteArray folder = QFile::encodeName(dir.path());
        // Joined with one slash; a folder path that already ends in "/", such as the root, gets
        // none.
        item.rawPath = folder + (folder.endsWith('/') ? "" : "/") + entry.name;
    }
    // An entry whose kind cannot be read counts as a file; it is still measured.
    switch (entry.kind) {
    case FolderListing::Kind::unreadable:
    case FolderListing::Kind::other:
        break;
    case FolderListing::Kind::mountPoint:
        // A mount point with an unfaithful name still counts 0 bytes, but it does not open,
        // because opening takes the path as text.
        item.isDir = faithful;
        item.otherFileSystem = true;
        item.size = 0;
        break;
    case FolderListing::Kind::folder:
        // Packages are folders on disk but show as files here and do not open.
        item.isDir = faithful && !FS::hasPackageExtension(name);
        break;
    }
    return item;
}

} // namespace

QList<SpaceItem> list(const QString& folder)
{
    const std::optional<std::vector<FolderListing::Entry>> entries = FolderListing::read(folder);
    if (!entries)
        return {};
    QList<SpaceItem> items;
    const QDir dir(folder);
    for (const FolderListing::Entry& entry : *entries) {
        if (entry.name != ".DS_Store")
            items.append(itemFor(entry, dir));
    }
    return items;
}

} // namespace SpaceLevel
