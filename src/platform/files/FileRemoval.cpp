#include "platform/files/FileRemoval.h"

#include "platform/files/FolderEntries.h"
#include "platform/files/RealFolder.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace FileRemoval {

namespace {

int removeEntry(int parentFd, const struct statx& parent, const QByteArray& name);

// Removes everything inside the folder open at `folderFd`; 0 or the first errno.
int removeContents(int folderFd, const struct statx& folder)
{
    std::vector<QByteArray> names;
    int firstError = FolderEntries::listNames(folderFd, &names);
    for (const QByteArray& name : names) {
        const int error = removeEntry(folderFd, folder, name);
        if (!firstError)
            firstError = error;
    }
    return firstError;
}

// Removes `name` inside the folder open at `parentFd`. A link is removed itself;
// a folder is entered only as the folder it was seen to be and on the same mount
// (EXDEV otherwise). One descriptor stays open per level of depth; running out of
// them is reported like any other failure.
int removeEntry(int parentFd, const struct statx& parent, const QByteArray& name)
{
    struct statx entry;
    if (const int error = FolderEntries::stat(parentFd, name, &entry))
        return error;
    if (!S_ISDIR(entry.stx_mode))
        return ::unlinkat(parentFd, name.constData(), 0) == 0 ? 0 : errno;

    const int folderFd = FolderEntries::openFolder(parentFd, parent, name, entry);
    if (folderFd < 0)
        return -folderFd;
    const int contentsError = removeContents(folderFd, entry);
    ::close(folderFd);
    if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0)
        return contentsError ? contentsError : errno;
    return contentsError;
}

} // namespace

int removePermanently(const QString& path)
{
    const QString standardized = standardizedPath(path);
    if (standardized.isEmpty())
        return EINVAL;
    const QFileInfo item(standardized);
    const QByteArray name = QFile::encodeName(item.fileName());
    if (name.isEmpty() || name == "." || name == "..")
        return EINVAL;

    const std::optional<QString> realParent = RealPath::of(item.path());
    if (!realParent)
        return errno ? errno : ENOENT;
    const RealFolder parent = RealFolder::open(*realParent);
    if (!parent.isOpen())
        return parent.error();
    return removeAt(parent.fd(), name);
}

int removeAt(int folderFd, const QByteArray& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return EINVAL;
    struct statx folder;
    if (const int error = FolderEntries::stat(folderFd, {}, &folder))
        return error;
    return removeEntry(folderFd, folder, name);
}

} // namespace FileRemoval
