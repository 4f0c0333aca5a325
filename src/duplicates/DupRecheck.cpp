#include "duplicates/DupRecheck.h"

#include <QFile>

#include <sys/stat.h>

namespace DupRecheck {

namespace {

// The file as it is now, links not followed; nothing unless it is a regular file.
std::optional<struct stat> regularFile(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st;
}

qint64 modifiedNs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool asScanned(const struct stat& st, const DupGroup& group, const DupFile& file)
{
    return qint64(st.st_size) == group.size && modifiedNs(st) == file.stamp.modifiedNs;
}

// A kept copy still holds the scanned contents.
bool intact(const DupGroup& group, const DupFile& keeper, const DupHasher& hasher)
{
    const std::optional<struct stat> now = regularFile(keeper.url.toLocalFile());
    if (!now || qint64(now->st_size) != group.size)
        return false;
    const bool sameInode = quint64(now->st_dev) == keeper.stamp.device && quint64(now->st_ino) == keeper.stamp.inode;
    if (sameInode && asScanned(*now, group, keeper))
        return true;
    return hasher.full(keeper.url.toLocalFile(), group.size) == group.digest;
}

} // namespace

bool stillSafe(const DupGroup& group, qsizetype index, const DupHasher& hasher)
{
    const DupFile& copy = group.files.at(index);
    const std::optional<struct stat> now = regularFile(copy.url.toLocalFile());
    if (!now || !asScanned(*now, group, copy))
        return false;
    bool keepsOne = false;
    for (const DupFile& keeper : group.files) {
        if (keeper.selected)
            continue;
        keepsOne = true;
        if (intact(group, keeper, hasher)
            && hasher.sameBytes(copy.url.toLocalFile(), keeper.url.toLocalFile(), group.size))
            return true;
    }
    return !keepsOne;
}

} // namespace DupRecheck
