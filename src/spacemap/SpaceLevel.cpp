#include "spacemap/SpaceLevel.h"

#include "platform/FS.h"
#include "platform/FileNames.h"
#include "platform/FolderEntries.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SpaceLevel {

namespace {

// The folder itself may be a link the user chose to map: it is opened through it.
int openLevel(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

SpaceItem itemFor(int folderFd, const struct statx& level, const QDir& dir, const QByteArray& rawName)
{
    const QString name = QFile::decodeName(rawName);
    SpaceItem item;
    item.url = QUrl::fromLocalFile(dir.filePath(name));
    const bool faithful = FileNames::isFaithful(rawName);
    if (!faithful) {
        const QByteArray folder = QFile::encodeName(dir.path());
        item.rawPath = folder + (folder.endsWith('/') ? "" : "/") + rawName;
    }
    struct statx entry {};
    // An entry whose kind cannot be read counts as a file; it is still measured.
    if (FolderEntries::stat(folderFd, rawName, &entry) != 0 || !(entry.stx_mask & STATX_TYPE))
        return item;
    if (!S_ISDIR(entry.stx_mode))
        return item;
    if (FolderEntries::isOtherMount(level, entry)) {
        item.isDir = faithful;
        item.otherFileSystem = true;
        item.size = 0;
        return item;
    }
    item.isDir = faithful && !FS::hasPackageExtension(name);
    return item;
}

} // namespace

QList<SpaceItem> list(const QString& folder)
{
    const int fd = openLevel(folder);
    if (fd < 0)
        return {};
    QList<SpaceItem> items;
    struct statx level {};
    std::vector<QByteArray> names;
    if (FolderEntries::stat(fd, {}, &level) == 0 && FolderEntries::listNames(fd, &names) == 0) {
        const QDir dir(folder);
        for (const QByteArray& name : names) {
            if (name == ".DS_Store")
                continue;
            items.append(itemFor(fd, level, dir, name));
        }
    }
    ::close(fd);
    return items;
}

} // namespace SpaceLevel
