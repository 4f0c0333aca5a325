#include "platform/processes/OpenFiles.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FolderEntries.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

bool isProcessNumber(const QByteArray& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the process whose /proc folder is `folder` runs as `uid` in any of its ids;
// false when its status cannot be read (it has gone) or names no ids.
bool runsAs(const QString& folder, uint uid)
{
    const BoundedRead::Result status = BoundedRead::read(folder + QStringLiteral("/status"),
                                                         BoundedRead::Kind::kernelTable);
    const std::optional<QList<uint>> uids = status.ok() ? OpenFiles::uidsIn(status.bytes) : std::nullopt;
    return uids && uids->contains(uid);
}

// Whether the process whose /proc folder is `folder` holds no file any more: a zombie,
// or one past closing them on its way out (its folder is the administrator's either way).
bool hasEnded(const QString& folder)
{
    const BoundedRead::Result stat = BoundedRead::read(folder + QStringLiteral("/stat"), BoundedRead::Kind::kernelTable);
    return stat.ok() && OpenFiles::holdsNothing(stat.bytes);
}

// What one process's descriptors name.
enum class Read { done, gone, hidden, tooMany };

// Appends the absolute targets of the links in `procFd`'s PID/fd to `paths` (sockets,
// pipes and anonymous files name no path), within `budget` descriptors.
Read readDescriptors(int procFd, const QByteArray& pid, QStringList* paths, qsizetype* budget)
{
    const int fd = ::openat(procFd, (pid + "/fd").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int openError = errno;
    const FileDescriptor folder(fd);
    if (!folder.isOpen())
        return openError == ENOENT || openError == ESRCH ? Read::gone : Read::hidden;
    std::vector<QByteArray> names;
    const int error = FolderEntries::listNames(folder.get(), &names, std::size_t(*budget));
    if (error == EOVERFLOW)
        return Read::tooMany;
    if (error)
        return error == ENOENT || error == ESRCH ? Read::gone : Read::hidden;
    *budget -= qsizetype(names.size());
    char target[PATH_MAX];
    for (const QByteArray& name : names) {
        const ssize_t length = ::readlinkat(folder.get(), name.constData(), target, sizeof target);
        // A descriptor closed since the listing names nothing any more.
        if (length > 0 && length < ssize_t(sizeof target) && target[0] == '/')
            paths->append(QFile::decodeName(QByteArray(target, length)));
    }
    return Read::done;
}

} // namespace

std::optional<OpenFiles> OpenFiles::read(uint uid, const QString& procRoot)
{
    const FileDescriptor proc = FileDescriptor::openFolder(procRoot);
    std::vector<QByteArray> entries;
    if (!proc.isOpen() || FolderEntries::listNames(proc.get(), &entries) != 0)
        return std::nullopt;
    OpenFiles files;
    qsizetype budget = maxDescriptors;
    for (const QByteArray& entry : entries) {
        if (!isProcessNumber(entry))
            continue;
        switch (readDescriptors(proc.get(), entry, &files.m_paths, &budget)) {
        case Read::done:
        case Read::gone:
            break;
        case Read::tooMany:
            return std::nullopt;
        case Read::hidden: {
            const QString folder = procRoot + u'/' + QFile::decodeName(entry);
            if (!hasEnded(folder) && runsAs(folder, uid))
                return std::nullopt;
            break;
        }
        }
    }
    std::sort(files.m_paths.begin(), files.m_paths.end());
    return files;
}

bool OpenFiles::holds(const QString& realPath) const
{
    if (std::binary_search(m_paths.cbegin(), m_paths.cend(), realPath))
        return true;
    // The paths inside the folder sort together, right from the folder's own name and
    // a slash ("/a/b-c" sorts before "/a/b/").
    const QString inside = realPath.endsWith(u'/') ? realPath : realPath + u'/';
    const auto first = std::lower_bound(m_paths.cbegin(), m_paths.cend(), inside);
    return first != m_paths.cend() && first->startsWith(inside);
}

std::optional<QList<uint>> OpenFiles::uidsIn(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        QList<uint> uids;
        for (const QByteArray& field : line.mid(4).simplified().split(' ')) {
            uint uid = 0;
            const auto [end, error] = std::from_chars(field.constData(), field.constData() + field.size(), uid);
            if (field.isEmpty() || error != std::errc() || end != field.constData() + field.size())
                return std::nullopt;
            uids.append(uid);
        }
        return uids.size() == 4 ? std::optional(uids) : std::nullopt;
    }
    return std::nullopt;
}

bool OpenFiles::holdsNothing(const QByteArray& stat)
{
    // The name, in brackets, may hold anything, brackets and spaces too: the fields
    // are counted from the last closing bracket.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype state = 0, flags = 6, threads = 17; // fields 3, 9 and 20
    if (fields.size() <= threads || fields[state].size() != 1)
        return false;
    unsigned long flagBits = 0;
    unsigned long threadCount = 0;
    const auto number = [](const QByteArray& field, unsigned long* value) {
        const auto [end, error] = std::from_chars(field.constData(), field.constData() + field.size(), *value);
        return !field.isEmpty() && error == std::errc() && end == field.constData() + field.size();
    };
    if (!number(fields[flags], &flagBits) || !number(fields[threads], &threadCount))
        return false;
    // A leader that has ended while its other threads run on shares their
    // descriptors: only a process down to its last thread is done with them.
    constexpr unsigned long exiting = 0x4; // PF_EXITING
    const char s = fields[state].front();
    return threadCount <= 1 && (s == 'Z' || s == 'X' || (flagBits & exiting));
}
