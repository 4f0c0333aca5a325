#include "platform/files/DriveTrash.h"

#include "platform/files/FolderEntries.h"
#include "platform/files/RealFolder.h"
#include "platform/files/StandardPath.h"
#include "platform/files/UserIds.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DriveTrash {

namespace {

int statPath(const QString& path, struct statx* entry)
{
    const QByteArray native = QFile::encodeName(path);
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    return ::statx(AT_FDCWD, native.constData(), flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, entry) == 0 ? 0 : errno;
}

// The deepest part of `path` that exists (links in it left as they are).
QString deepestExisting(const QString& path)
{
    QString current = standardizedPath(path);
    struct statx entry;
    while (!current.isEmpty() && statPath(current, &entry) != 0) {
        if (current == u"/")
            return {};
        current = QFileInfo(current).path();
    }
    return current;
}

QString userName()
{
    return QString::number(UserIds::real());
}

// A folder of this user's that no one else can write, opened without following a link.
int openOwnFolder(int parentFd, const QByteArray& name)
{
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        const int error = errno;
        const bool link = ::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        return link ? -ELOOP : -error;
    }
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == UserIds::effective()
                     && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!own) {
        ::close(fd);
        return -EPERM;
    }
    return fd;
}

// Makes (mode 0700) and opens the folder `name` of `parentFd`; a descriptor or -errno.
int ownFolder(int parentFd, const QByteArray& name)
{
    if (::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
        return -errno;
    return openOwnFolder(parentFd, name);
}

// Makes the Trash folder `name` of `parentFd` with its files/ and info/; 0 or an errno.
int makeTrash(int parentFd, const QByteArray& name)
{
    const int trashFd = ownFolder(parentFd, name);
    if (trashFd < 0)
        return -trashFd;
    int error = 0;
    for (const QByteArray& inner : {QByteArrayLiteral("files"), QByteArrayLiteral("info")}) {
        const int fd = ownFolder(trashFd, inner);
        if (fd < 0) {
            error = -fd;
            break;
        }
        ::close(fd);
    }
    ::close(trashFd);
    return error;
}

bool isTrustedOwner(const struct stat& st)
{
    return st.st_uid == 0 || st.st_uid == UserIds::effective();
}

// A top folder no one else can rename this user's Trash out of: the administrator's
// or this user's, and writable by others only with the sticky bit.
bool isSafeTop(int topFd)
{
    struct stat st;
    return ::fstat(topFd, &st) == 0 && isTrustedOwner(st)
           && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX));
}

// $topdir/.Trash/$uid, when $topdir/.Trash is a real folder with the sticky bit.
int makeSharedTrash(int topFd)
{
    struct stat st;
    if (::fstatat(topFd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))
        return EPERM;
    const int shared = ::openat(topFd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (shared < 0)
        return errno;
    // Checked again as opened, and only the administrator's (or this user's): in a
    // sticky folder of someone else's, its owner could swap this user's folder for
    // one of their own between this check and the move.
    if (::fstat(shared, &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX) || !isTrustedOwner(st)) {
        ::close(shared);
        return EPERM;
    }
    const int error = makeTrash(shared, QFile::encodeName(userName()));
    ::close(shared);
    return error;
}

} // namespace

bool isOnMountOf(int folderFd, const QString& path)
{
    struct statx folder;
    struct statx other;
    const QString existing = deepestExisting(path);
    return !existing.isEmpty() && FolderEntries::stat(folderFd, {}, &folder) == 0 && statPath(existing, &other) == 0
           && !FolderEntries::isOtherMount(folder, other);
}

QString topdirOf(int folderFd)
{
    struct statx folder;
    const QString path = QFile::decodeName(RealFolder::currentPathOf(folderFd));
    if (!path.startsWith(u'/') || FolderEntries::stat(folderFd, {}, &folder) != 0)
        return {};
    QString top = standardizedPath(path);
    while (top != u"/") {
        const QString parent = QFileInfo(top).path();
        struct statx above;
        if (statPath(parent, &above) != 0)
            return {};
        if (FolderEntries::isOtherMount(folder, above))
            break;
        top = parent;
    }
    return top;
}

Place placeFor(int folderFd)
{
    const QString topdir = topdirOf(folderFd);
    if (topdir.isEmpty())
        return {{}, {}, ENOENT};
    const RealFolder top = RealFolder::open(topdir);
    struct statx folder;
    struct statx opened;
    if (!top.isOpen())
        return {{}, topdir, top.error()};
    if (FolderEntries::stat(folderFd, {}, &folder) != 0 || FolderEntries::stat(top.fd(), {}, &opened) != 0
        || FolderEntries::isOtherMount(folder, opened))
        return {{}, topdir, ESTALE};
    if (!isSafeTop(top.fd()))
        return {{}, topdir, EPERM};
    const QString base = topdir == u"/" ? QString() : topdir;
    if (makeSharedTrash(top.fd()) == 0)
        return {base + QStringLiteral("/.Trash/") + userName(), topdir, 0};
    const QString own = QStringLiteral(".Trash-") + userName();
    if (const int error = makeTrash(top.fd(), QFile::encodeName(own)))
        return {{}, topdir, error};
    return {base + u'/' + own, topdir, 0};
}

namespace {

// Whether `folder` is the top of its file system: "/" or a mount point. A folder
// that merely bears a Trash's name elsewhere is an ordinary folder of the user's.
bool isMountTop(const QString& folder)
{
    if (folder == u"/")
        return true;
    struct statx top;
    struct statx parent;
    return statPath(folder, &top) == 0 && statPath(QFileInfo(folder).path(), &parent) == 0
           && FolderEntries::isOtherMount(parent, top);
}

} // namespace

QString folderHolding(const QString& path, unsigned int uid)
{
    const QString standardized = standardizedPath(path);
    const QString user = QString::number(uid);
    const QStringList parts = standardized.split(u'/');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const bool own = parts[i] == QStringLiteral(".Trash-") + user;
        const bool shared = i >= 2 && parts[i] == user && parts[i - 1] == u".Trash";
        if (!own && !shared)
            continue;
        const QString topdir = parts.mid(0, own ? i : i - 1).join(u'/');
        if (isMountTop(topdir.isEmpty() ? QStringLiteral("/") : topdir))
            return parts.mid(0, i + 1).join(u'/');
    }
    return {};
}

} // namespace DriveTrash
