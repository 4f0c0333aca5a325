#include "platform/FileRemoval.h"

#include "util/StandardPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileRemoval {

namespace {

constexpr unsigned kStatxFields = STATX_TYPE | STATX_MNT_ID;

int removeAt(int parentFd, const struct statx& parent, const char* name);

// Whether `folder`, found inside `parent`, is another mount: their mounts differ where
// the kernel tells them apart (which also catches a bind mount of the same file
// system), else their devices.
bool isOtherMount(const struct statx& parent, const struct statx& folder)
{
    if ((parent.stx_mask & STATX_MNT_ID) && (folder.stx_mask & STATX_MNT_ID))
        return parent.stx_mnt_id != folder.stx_mnt_id;
    return parent.stx_dev_major != folder.stx_dev_major || parent.stx_dev_minor != folder.stx_dev_minor;
}

// The names inside the folder open at `folderFd` (which it closes), read in full
// before anything is removed, as removing during a listing may skip entries.
int listNames(int folderFd, std::vector<std::string>* names)
{
    DIR* folder = ::fdopendir(folderFd);
    if (!folder) {
        const int error = errno;
        ::close(folderFd);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    return error;
}

// Removes everything inside the folder open at `folderFd`; 0 or the first errno.
int removeContents(int folderFd, const struct statx& folder)
{
    std::vector<std::string> names;
    int firstError = listNames(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0), &names);
    for (const std::string& name : names) {
        const int error = removeAt(folderFd, folder, name.c_str());
        if (!firstError)
            firstError = error;
    }
    return firstError;
}

// Removes `name` inside the folder open at `parentFd`. A link is removed itself;
// a folder is opened with O_NOFOLLOW, so a link swapped in for it is never entered,
// and a folder that is another mount is never entered (EXDEV). One descriptor stays
// open per level of depth; running out of them is reported like any other failure.
int removeAt(int parentFd, const struct statx& parent, const char* name)
{
    struct statx entry;
    if (::statx(parentFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxFields, &entry) != 0)
        return errno;
    if (!S_ISDIR(entry.stx_mode))
        return ::unlinkat(parentFd, name, 0) == 0 ? 0 : errno;
    if (isOtherMount(parent, entry))
        return EXDEV;

    const int folderFd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    const int contentsError = removeContents(folderFd, entry);
    ::close(folderFd);
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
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

    const int parentFd = ::open(QFile::encodeName(item.path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return errno;
    struct statx parent;
    int error = ::statx(parentFd, "", AT_EMPTY_PATH, kStatxFields, &parent) == 0 ? 0 : errno;
    if (!error)
        error = removeAt(parentFd, parent, name.constData());
    ::close(parentFd);
    return error;
}

} // namespace FileRemoval
