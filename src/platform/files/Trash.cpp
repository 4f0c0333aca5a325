#include "platform/files/Trash.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/DriveTrash.h"
#include "platform/files/NoReplaceMove.h"
#include "platform/files/Paths.h"
#include "platform/files/RealFolder.h"
#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "platform/files/UserIds.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace Trash {

namespace {

constexpr int maxNameAttempts = 10000;
const QString infoSuffix = QStringLiteral(".trashinfo");

// A Trash folder: the home one, or the one of another file system, whose info files
// name items relative to the top of that file system (`topdir`).
struct Place
{
    QString folder;
    QString topdir; // empty for the home Trash, whose info files hold absolute paths

    QString files() const { return folder + QStringLiteral("/files"); }
    QString info() const { return folder + QStringLiteral("/info"); }
};

Place homePlace()
{
    return {Trash::folder(), {}};
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Whether something is at `path`, links not followed (a dangling link is). A path
// holding a NUL names nothing: the system would read it only up to there.
bool exists(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && !path.contains(QChar(u'\0')) && ::lstat(encoded(path).constData(), &st) == 0;
}

// Creates `path` and its missing parents; 0 or the errno of the first failure.
int makeFolders(const QString& path, mode_t mode)
{
    if (path.isEmpty() || exists(path))
        return 0;
    if (const int error = makeFolders(QFileInfo(path).path(), mode))
        return error;
    if (::mkdir(encoded(path).constData(), mode) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int makeTrashFolders(const Place& place)
{
    // Another file system's Trash is made, and checked, when it is chosen.
    if (!place.topdir.isEmpty())
        return 0;
    for (const QString& folder : {place.files(), place.info()}) {
        if (const int error = makeFolders(folder, 0700))
            return error;
    }
    return 0;
}

// The item's path as the info file gives it: relative to the top of its file system
// in another file system's Trash.
QString infoPathText(const Place& place, const QString& originalPath)
{
    const QString path = standardizedPath(originalPath);
    if (place.topdir.isEmpty() || !isPathWithin(path, place.topdir) || path == place.topdir)
        return path;
    return place.topdir == u"/" ? path.mid(1) : path.mid(place.topdir.size() + 1);
}

QByteArray infoText(const Place& place, const QString& originalPath)
{
    return "[Trash Info]\nPath=" + encoded(infoPathText(place, originalPath)).toPercentEncoding("/")
           + "\nDeletionDate="
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1()
           + "\n";
}

// Writes all of `text` to `fd`; 0 or an errno.
int writeWhole(int fd, const QByteArray& text)
{
    errno = 0;
    if (::write(fd, text.constData(), size_t(text.size())) == text.size())
        return 0;
    return errno ? errno : EIO;
}

// The info file written unnamed in its folder, then linked in under its name, which
// never replaces anything; nothing when the file system or the system lacks a way.
std::optional<int> linkUnnamedFile(const QString& folder, const QString& infoPath, const QByteArray& text)
{
    const int fd = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? std::nullopt : std::optional(errno);
    int error = writeWhole(fd, text);
    if (!error) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(infoPath).constData(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
    }
    ::close(fd);
    // Without /proc the unnamed file cannot be given a name.
    if (error == ENOENT)
        return std::nullopt;
    return error;
}

// The info file written whole under a name no Trash reader takes for an info file,
// then renamed to its own without replacing anything; nothing when that cannot be done.
std::optional<int> renamePartFile(const QString& infoPath, const QByteArray& text)
{
    QByteArray part = encoded(infoPath) + ".part-XXXXXX";
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int error = writeWhole(fd, text);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        error = NoReplaceMove::move(part, encoded(infoPath));
    if (error)
        ::unlink(part.constData());
    if (error && error != EEXIST)
        return std::nullopt;
    return error;
}

// Creates the info file with O_EXCL, then writes it: a file system that has no better
// way shows the name empty for a moment.
int createThenWrite(const QString& infoPath, const QByteArray& text)
{
    const int fd = ::open(encoded(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    const int error = writeWhole(fd, text);
    if (::close(fd) != 0 || error) {
        ::unlink(encoded(infoPath).constData());
        return error ? error : EIO;
    }
    return 0;
}

// Creates the info file so that the name is ours and appears only with its whole
// content; 0 or an errno (EEXIST when the name is taken).
int createInfoFile(const Place& place, const QString& infoPath, const QString& originalPath)
{
    const QByteArray text = infoText(place, originalPath);
    if (const std::optional<int> linked = linkUnnamedFile(place.info(), infoPath, text))
        return *linked;
    if (const std::optional<int> renamed = renamePartFile(infoPath, text))
        return *renamed;
    return createThenWrite(infoPath, text);
}

QString infoPathForName(const Place& place, const QString& name)
{
    return place.info() + u'/' + name + infoSuffix;
}

// "name", "name 2.ext", "name 3.ext", …; the extension stays last for files.
QString candidateName(const QString& name, bool isFolder, int attempt)
{
    if (attempt == 1)
        return name;
    const qsizetype dot = isFolder ? -1 : name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + u' ' + QString::number(attempt);
    return name.left(dot) + u' ' + QString::number(attempt) + name.mid(dot);
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/');
}

// Creates exactly the info file of `name`; 0 or an errno (EEXIST when the name is taken).
int tryReserve(const Place& place, const QString& originalPath, const QString& name, Reservation* reservation)
{
    if (!isPlainName(name) || standardizedPath(originalPath).isEmpty())
        return EINVAL;
    if (const int error = makeTrashFolders(place))
        return error;
    const QString trashedPath = place.files() + u'/' + name;
    const QString infoPath = infoPathForName(place, name);
    if (const int error = createInfoFile(place, infoPath, originalPath))
        return error;
    // An item left in files/ without its info file still owns the name.
    if (exists(trashedPath)) {
        ::unlink(encoded(infoPath).constData());
        return EEXIST;
    }
    *reservation = {trashedPath, infoPath};
    return 0;
}

// Reserves the first free name for `originalPath`; the result holds its trashed path.
// `trying` hears of each name before its info file is linked.
Result reserveFreeName(const Place& place, const QString& originalPath, bool isFolder, const Reserved& trying)
{
    const QString name = QFileInfo(originalPath).fileName();
    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        const QString candidate = candidateName(name, isFolder, attempt);
        if (trying && isPlainName(candidate))
            trying({place.files() + u'/' + candidate, infoPathForName(place, candidate)});
        Reservation reservation;
        const int error = tryReserve(place, originalPath, candidate, &reservation);
        if (error == 0)
            return {reservation.trashedPath, 0};
        if (error != EEXIST)
            return {{}, error};
    }
    return {{}, EEXIST};
}

// The Trash an item of the folder open at `folderFd` is renamed into: the home one
// when both share a mount, else the one at the top of the item's file system.
std::optional<Place> placeFor(int folderFd, int* error)
{
    if (DriveTrash::isOnMountOf(folderFd, RealPath::resolvedAsFarAsItExists(folder())))
        return homePlace();
    const DriveTrash::Place drive = DriveTrash::placeFor(folderFd);
    *error = drive.error;
    if (!drive.ok())
        return std::nullopt;
    return Place{drive.folder, drive.topdir};
}

// The Trash folder whose files/ directly holds `path`, if any.
std::optional<Place> placeOfTrashed(const QString& path)
{
    const QFileInfo item(path);
    if (!isPlainName(item.fileName()) || QFileInfo(item.path()).fileName() != u"files")
        return std::nullopt;
    const QString trash = QFileInfo(item.path()).path();
    if (trash == standardizedPath(folder()))
        return homePlace();
    if (DriveTrash::folderHolding(trash, UserIds::real()) == trash) {
        const QString above = QFileInfo(trash).path();
        return Place{trash, QFileInfo(trash).fileName().startsWith(u'.') ? above : QFileInfo(above).path()};
    }
    return std::nullopt;
}

} // namespace

QString folder()
{
    return Paths::dataHome() + QStringLiteral("/Trash");
}

QString filesFolder()
{
    return folder() + QStringLiteral("/files");
}

QString infoFolder()
{
    return folder() + QStringLiteral("/info");
}

Result moveToTrash(const QString& path)
{
    const QString original = standardizedPath(path);
    if (original.isEmpty() || original == u"/")
        return {{}, EINVAL};
    const QFileInfo item(original);
    const std::optional<QString> realFolder = RealPath::of(item.path());
    if (!realFolder)
        return {{}, errno ? errno : ENOENT};
    const RealFolder folder = RealFolder::open(*realFolder);
    if (!folder.isOpen())
        return {{}, folder.error()};
    return moveToTrashAt(folder.fd(), item.fileName(), original);
}

Result moveToTrashAt(int folderFd, const QString& name, const QString& originalPath, const Reserved& reservedHook)
{
    const QByteArray encodedName = encoded(name);
    if (!isPlainName(name) || encodedName.contains('\0') || standardizedPath(originalPath).isEmpty())
        return {{}, EINVAL};
    struct stat st;
    if (::fstatat(folderFd, encodedName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {{}, errno};
    int placeError = 0;
    const std::optional<Place> place = placeFor(folderFd, &placeError);
    if (!place)
        return {{}, placeError, true};
    const Result reserved = reserveFreeName(*place, originalPath, S_ISDIR(st.st_mode), reservedHook);
    if (!reserved.ok())
        return {{}, reserved.error, !place->topdir.isEmpty()};
    const std::optional<QString> realFiles = RealPath::of(place->files());
    const RealFolder files = realFiles ? RealFolder::open(*realFiles) : RealFolder();
    const int error = files.isOpen() ? NoReplaceMove::moveAt(folderFd, encodedName, files.fd(),
                                                             encoded(QFileInfo(reserved.path).fileName()))
                                     : (files.error() ? files.error() : ENOENT);
    if (error) {
        release({reserved.path, infoPathFor(reserved.path)});
        return {{}, error};
    }
    return reserved;
}

Result restore(const QString& trashedPath, const QString& originalPath)
{
    // Only what lies directly in files/ was trashed; anything else is no trashed item.
    const QString info = infoPathFor(trashedPath);
    const QString source = standardizedPath(trashedPath);
    const QString target = standardizedPath(originalPath);
    if (info.isEmpty() || target.isEmpty())
        return {{}, EINVAL};
    if (!exists(source))
        return {{}, ENOENT};
    if (exists(target))
        return {{}, EEXIST};
    if (const int error = makeFolders(QFileInfo(target).path(), 0777))
        return {{}, error};
    if (const int error = NoReplaceMove::move(encoded(source), encoded(target)))
        return {{}, error};

    ::unlink(encoded(info).constData());
    return {target, 0};
}

Reservation reserve(const QString& originalPath, const QString& name, int* error)
{
    Reservation reservation;
    const int failure = tryReserve(homePlace(), originalPath, name, &reservation);
    if (error)
        *error = failure;
    return reservation;
}

void release(const Reservation& reservation)
{
    if (!reservation.infoPath.isEmpty())
        ::unlink(encoded(reservation.infoPath).constData());
}

bool releaseUnused(const Reservation& reservation, const QString& originalPath)
{
    const QString trashed = standardizedPath(reservation.trashedPath);
    const std::optional<Place> place = trashed.isEmpty() ? std::nullopt : placeOfTrashed(trashed);
    if (!place || reservation.infoPath != infoPathForName(*place, QFileInfo(trashed).fileName()) || exists(trashed))
        return false;
    const BoundedRead::Result info =
        BoundedRead::read(reservation.infoPath, BoundedRead::Kind::settings, FileStatus::Links::notFollowed);
    if (!info.ok())
        return false;
    const QByteArray path = "Path=" + encoded(infoPathText(*place, originalPath)).toPercentEncoding("/");
    if (!info.bytes.split('\n').contains(path))
        return false;
    return ::unlink(encoded(reservation.infoPath).constData()) == 0;
}

QString driveTopdirOf(const QString& trashedPath)
{
    const QString path = standardizedPath(trashedPath);
    const QFileInfo item(path);
    if (path.isEmpty() || QFileInfo(item.path()).fileName() != u"files")
        return {};
    const QString trash = QFileInfo(item.path()).path();
    if (trash == standardizedPath(folder()))
        return {};
    const QString uid = QString::number(UserIds::real());
    const QFileInfo trashInfo(trash);
    if (trashInfo.fileName() == QStringLiteral(".Trash-") + uid)
        return trashInfo.path();
    if (trashInfo.fileName() == uid && QFileInfo(trashInfo.path()).fileName() == u".Trash")
        return QFileInfo(trashInfo.path()).path();
    return {};
}

QString infoPathFor(const QString& trashedPath)
{
    const QString standardized = standardizedPath(trashedPath);
    if (standardized.isEmpty())
        return {};
    const std::optional<Place> place = placeOfTrashed(standardized);
    return place ? infoPathForName(*place, QFileInfo(standardized).fileName()) : QString();
}

} // namespace Trash
