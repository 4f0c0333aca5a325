#include "platform/FileRemoval.h"

#include <QDir>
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

int removeAt(int parentFd, const char* name);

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
int removeContents(int folderFd)
{
    std::vector<std::string> names;
    int firstError = listNames(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0), &names);
    for (const std::string& name : names) {
        const int error = removeAt(folderFd, name.c_str());
        if (!firstError)
            firstError = error;
    }
    return firstError;
}

// Removes `name` inside the folder open at `parentFd`. A link is removed itself;
// a folder is opened with O_NOFOLLOW, so a link swapped in for it is never entered.
int removeAt(int parentFd, const char* name)
{
    struct stat st;
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 ? 0 : errno;

    const int folderFd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    const int contentsError = removeContents(folderFd);
    ::close(folderFd);
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
        return contentsError ? contentsError : errno;
    return contentsError;
}

} // namespace

int removePermanently(const QString& path)
{
    const QFileInfo item(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray name = QFile::encodeName(item.fileName());
    if (name.isEmpty() || name == "." || name == "..")
        return EINVAL;

    const int parentFd = ::open(QFile::encodeName(item.path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return errno;
    const int error = removeAt(parentFd, name.constData());
    ::close(parentFd);
    return error;
}

} // namespace FileRemoval
