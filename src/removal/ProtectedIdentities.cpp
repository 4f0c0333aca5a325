#include "removal/ProtectedIdentities.h"

#include "platform/files/FileStatus.h"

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
    QHash<QString, std::optional<Identity>> folders; // folders met on the way up
    QHash<QString, bool> lockedBelow;                 // whatever lies in these folders is held
};

QString parentOf(const QString& path);

// The folders' identities, read again at most once a second: reviewing or removing
// thousands of items asks for them thousands of times, while a protected folder
// made or replaced meanwhile is seen a second later at most. The folders on the way
// up from items are kept as long.
class Cache
{
public:
    static Cache& instance()
    {
        static Cache cache;
        return cache;
    }

    // Runs `use` with the table of `folders` (the folders met on the way up alone,
    // when none are given), under the cache's lock.
    template<class Use>
    auto with(const Folders* folders, Use use)
    {
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(m_mutex);
        if (now - m_foldersReadAt > std::chrono::seconds(1)) {
            m_table.folders.clear();
            m_table.lockedBelow.clear();
            m_foldersReadAt = now;
        }
        if (folders) {
            if (m_generation != folders->generation || now - m_tableReadAt > std::chrono::seconds(1)) {
                m_table = {identitiesOf(folders->roots), identitiesOf(folders->prefixes),
                           identitiesOf(folders->systemPrefixes), identitiesOf(folders->homeForms),
                           {}, {}};
                m_generation = folders->generation;
                m_tableReadAt = now;
            }
        }
        return use(m_table);
    }

private:
    std::mutex m_mutex;
    quint64 m_generation = 0;
    Table m_table;
    std::chrono::steady_clock::time_point m_tableReadAt;
    std::chrono::steady_clock::time_point m_foldersReadAt;
};

std::optional<Identity> folderIdentity(Table& table, const QString& folder)
{
    const auto found = table.folders.constFind(folder);
    if (found != table.folders.constEnd())
        return *found;
    if (table.folders.size() > 100'000)
        table.folders.clear();
    return *table.folders.insert(folder, identityOf(folder, FileStatus::Links::followed));
}

// The folder holding `path` (absolute, standardized); empty above "/".
QString parentOf(const QString& path)
{
    if (path.size() <= 1)
        return {};
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

bool isLocked(const QString& path, const Folders& folders)
{
    // The item itself, not through a link it may be.
    const std::optional<Identity> item = identityOf(path, FileStatus::Links::notFollowed);
    return Cache::instance().with(&folders, [&](Table& table) {
        if (item && (table.roots.contains(*item) || table.prefixes.contains(*item) || table.systemPrefixes.contains(*item)))
            return true;
        // The items of one folder share the way up: it is walked once.
        const QString parent = parentOf(path);
        if (const auto known = table.lockedBelow.constFind(parent); known != table.lockedBelow.constEnd())
            return *known;
        bool locked = false;
        bool insideHome = false;
        for (QString folder = parent; !folder.isEmpty() && !locked; folder = parentOf(folder)) {
            if (folders.homeForms.contains(folder))
                insideHome = true;
            const std::optional<Identity> identity = folderIdentity(table, folder);
            if (!identity)
                continue;
            locked = table.prefixes.contains(*identity) || (!insideHome && table.systemPrefixes.contains(*identity));
            insideHome = insideHome || table.home.contains(*identity);
        }
        if (table.lockedBelow.size() > 100'000)
            table.lockedBelow.clear();
        table.lockedBelow.insert(parent, locked);
        return locked;
    });
}

bool holdsAny(const QString& path, const QStringList& folders)
{
    // Only a folder holds anything.
    const std::optional<FileStatus> status = FileStatus::of(path, FileStatus::Links::notFollowed);
    if (!status || !status->isFolder())
        return false;
    const std::optional<Identity> item = Identity{status->device, status->inode};
    return Cache::instance().with(nullptr, [&](Table& table) {
        for (const QString& held : folders) {
            // Above the held folder, not the folder itself.
            for (QString folder = parentOf(held); !folder.isEmpty(); folder = parentOf(folder)) {
                if (folderIdentity(table, folder) == item)
                    return true;
            }
        }
        return false;
    });
}

} // namespace ProtectedIdentities
