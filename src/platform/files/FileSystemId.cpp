#include "platform/files/FileSystemId.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FolderEntries.h"

#include <QFile>
#include <QHash>

#include <chrono>
#include <mutex>

#include <cstring>
#include <fcntl.h>
#include <vector>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace FileSystemId {

namespace {

constexpr int maxDisks = 4096;

// The UUID of the block device `device` among udev's links; empty when none names it.
QString udevUuidOf(dev_t device)
{
    const FileDescriptor folder = FileDescriptor::openFolder(QStringLiteral("/dev/disk/by-uuid"));
    std::vector<QByteArray> names;
    if (!folder.isOpen() || FolderEntries::listNames(folder.get(), &names, maxDisks) != 0)
        return {};
    for (const QByteArray& name : names) {
        struct stat disk{};
        // Each name is a link to its device: followed, as the device is what it names.
        if (::fstatat(folder.get(), name.constData(), &disk, 0) == 0 && S_ISBLK(disk.st_mode) && disk.st_rdev == device)
            return QString::fromLatin1(name);
    }
    return {};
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
