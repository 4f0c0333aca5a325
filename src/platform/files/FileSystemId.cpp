#include "platform/files/FileSystemId.h"

#include <QFile>
#include <QHash>

#include <chrono>
#include <mutex>

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace FileSystemId {

namespace {

constexpr int maxDisks = 4096;

// The UUID of the block device `device` among udev's links; empty when none names it.
QString udevUuidOf(dev_t device)
{
    const QByteArray folder = "/dev/disk/by-uuid";
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return {};
    QString uuid;
    int seen = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (++seen > maxDisks)
            break;
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        struct stat disk{};
        if (::stat((folder + '/' + name).constData(), &disk) == 0 && S_ISBLK(disk.st_mode) && disk.st_rdev == device) {
            uuid = QString::fromLatin1(name);
            break;
        }
    }
    ::closedir(listing);
    return uuid;
}

// udev's list read again at most every two seconds: a history of thousands of
// trashed items asks for it once per item.
QString cachedUdevUuidOf(dev_t device)
{
    static std::mutex mutex;
    static QHash<dev_t, QString> known;
    static std::chrono::steady_clock::time_point readAt;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    if (now - readAt > std::chrono::seconds(2)) {
        known.clear();
        readAt = now;
    }
    const auto found = known.constFind(device);
    if (found != known.constEnd())
        return *found;
    return *known.insert(device, udevUuidOf(device));
}

} // namespace

QString of(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat item{};
    if (::lstat(encoded.constData(), &item) != 0)
        return {};
    if (const QString uuid = cachedUdevUuidOf(item.st_dev); !uuid.isEmpty())
        return QStringLiteral("uuid:") + uuid;
    struct statfs volume{};
    if (::statfs(encoded.constData(), &volume) != 0)
        return {};
    int words[2] = {};
    static_assert(sizeof(words) == sizeof(volume.f_fsid));
    std::memcpy(words, &volume.f_fsid, sizeof(words));
    if (words[0] == 0 && words[1] == 0)
        return {};
    return QStringLiteral("fsid:%1-%2").arg(quint32(words[0]), 8, 16, QLatin1Char('0')).arg(quint32(words[1]), 8, 16, QLatin1Char('0'));
}

} // namespace FileSystemId
