#include "platform/files/WholeFile.h"

#include "platform/files/NoReplaceMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

// Writes all of `bytes`, however many calls the system takes; 0 or an errno. A write
// that stores nothing without an error (a full device may answer so) is ENOSPC.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        done += written;
    }
    return 0;
}

// The mode of the file at `path`, when there is one.
std::optional<unsigned> modeOf(const QByteArray& path)
{
    struct stat old{};
    if (::stat(path.constData(), &old) != 0)
        return std::nullopt;
    return old.st_mode & 07777;
}

// A new file of its own beside `target`, its name in `part`, made with `mode` less
// the umask (applied by the system: reading the umask would change it for every
// thread); -1 with errno set when none can be made.
int createPartFile(const QByteArray& target, unsigned mode, QByteArray* part)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *part = target + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(part->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The new file, written whole and on the device; 0 or an errno. A file it replaces
// passes on its mode.
int writeNewFile(int fd, const QByteArray& bytes, std::optional<unsigned> mode)
{
    if (mode && ::fchmod(fd, *mode) != 0)
        return errno;
    if (const int error = writeAll(fd, bytes))
        return error;
    if (::fsync(fd) != 0)
        return errno;
    return 0;
}

void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString Saved::reason() const
{
    return ok() ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

Saved save(const QString& path, const QByteArray& bytes, Replace replace, unsigned mode)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const QByteArray target = QFile::encodeName(path);
    QByteArray part;
    const int fd = createPartFile(QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(path).fileName()), mode, &part);
    if (fd < 0)
        return {errno};
    int error = writeNewFile(fd, bytes, modeOf(target));
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error) {
        if (replace == Replace::yes)
            error = ::rename(part.constData(), target.constData()) == 0 ? 0 : errno;
        else
            error = NoReplaceMove::move(part, target);
    }
    if (error) {
        ::unlink(part.constData());
        return {error};
    }
    syncFolder(QFile::encodeName(folder));
    return {};
}

} // namespace WholeFile
