#include "removal/ProtectedIdentities.h"

#include "platform/files/FileStatus.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
#include <mutex>
#include <optional>

namespace ProtectedIdentities {

namespace {

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

size_t qHash(const Identity& identity, size_t seed = 0)
{
    return ::qHash(identity.device, seed) ^ ::qHash(identity.inode, seed);
}

std::optional<Identity> identityOf(const QString& path, FileStatus::Links links)
{
    const std::optional<FileStatus> status = FileStatus::of(path, links);
    if (!status)
        return std::nullopt;
    return Identity{status->device, status->inode};
}

QSet<Identity> identitiesOf(const QStringList& paths)
{
    QSet<Identity> identities;
    for (const QString& path : paths) {
        if (const std::optional<Identity> identity = identityOf(path, FileStatus::Links::followed))
            identities.insert(*identity);
    }
    return identities;
}

struct Table
{
    QSet<Identity> roots;
    QSet<Identity> prefixes;
    QSet<Identity> systemPrefixes;
    QSet<Identity> home;
};

// The folders' identities, read again at most once a second: reviewing or removing
// thousands of items asks for them thousands of times, while a protected folder
// made or replaced meanwhile is seen a second later at most.
Table tableFor(const Folders& folders)
{
    static std::mutex mutex;
    static QStringList key;
    static Table cached;
    static std::chrono::steady_clock::time_point readAt;
    const QStringList thisKey = folders.roots + folders.prefixes + folders.systemPrefixes + folders.homeForms;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    if (key != thisKey || now - readAt > std::chrono::seconds(1)) {
        cached = {identitiesOf(folders.roots), identitiesOf(folders.prefixes), identitiesOf(folders.systemPrefixes),
                  identitiesOf(folders.homeForms)};
        key = thisKey;
        readAt = now;
    }
    return cached;
}

QString parentOf(const QString& path)
{
    return path == u"/" ? QString() : QFileInfo(path).path();
}

} // namespace

bool isLocked(const QString& path, const Folders& folders)
{
    const Table table = tableFor(folders);
    // The item itself, not through a link it may be.
    if (const std::optional<Identity> item = identityOf(path, FileStatus::Links::notFollowed)) {
        if (table.roots.contains(*item))
            return true;
    }
    bool insideHome = false;
    for (QString folder = path; !folder.isEmpty(); folder = parentOf(folder)) {
        insideHome = insideHome || (folder != path && folders.homeForms.contains(folder));
        const std::optional<Identity> identity =
            identityOf(folder, folder == path ? FileStatus::Links::notFollowed : FileStatus::Links::followed);
        if (!identity)
            continue;
        if (table.prefixes.contains(*identity))
            return true;
        if (!insideHome && table.systemPrefixes.contains(*identity))
            return true;
        insideHome = insideHome || (folder != path && table.home.contains(*identity));
    }
    return false;
}

bool holdsAny(const QString& path, const QStringList& folders)
{
    const std::optional<Identity> item = identityOf(path, FileStatus::Links::notFollowed);
    if (!item)
        return false;
    for (const QString& held : folders) {
        // Above the held folder, not the folder itself.
        for (QString folder = parentOf(held); !folder.isEmpty(); folder = parentOf(folder)) {
            if (identityOf(folder, FileStatus::Links::followed) == item)
                return true;
        }
    }
    return false;
}

} // namespace ProtectedIdentities
