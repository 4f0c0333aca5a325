#include "cleanup/LargeFilesModel.h"

#include "cleanup/FileExtension.h"
#include "platform/Trash.h"
#include "util/FS.h"
#include "util/Text.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The walk reads each folder through its parent's descriptor (openat with
// O_NOFOLLOW, fstatat without following), so a link is never followed, and it
// builds text only for what it reports: a file name becomes a QString only when
// the entry is large, a folder name only when it may be a package. One descriptor
// stays open per level of depth; running out of descriptors leaves what lies
// deeper unwalked, like a folder that cannot be opened.
namespace {

constexpr int kProgressEvery = 3000;
constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

qint64 allocatedBytes(const struct stat& st)
{
    return static_cast<qint64>(st.st_blocks) * 512;
}

QDateTime modificationDate(const struct stat& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000);
}

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
};

FileId idOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

class Walk
{
public:
    Walk(bool skipContainers, const LargeFilesModel::Progress& progress)
        : m_skipContainers(skipContainers)
        , m_progress(progress)
        , m_trash(idOf(Trash::folder()))
    {
    }

    // Walks the folder open at `dirFd` (which it closes); `m_path` is its path.
    void walkFolder(int dirFd)
    {
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            ::close(dirFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (isDotOrDotDot(entry->d_name))
                continue;
            const std::size_t parentLength = m_path.size();
            m_path += '/';
            m_path += entry->d_name;
            visit(dirFd, entry->d_name, entry->d_type);
            m_path.resize(parentLength);
        }
        ::closedir(dir);
    }

    void setRootPath(std::string path) { m_path = std::move(path); }
    qint64 count() const { return m_count; }
    QList<LargeFile> takeFound() { return std::move(m_found); }

private:
    void visit(int dirFd, const char* name, unsigned char type)
    {
        if (++m_count % kProgressEvery == 0)
            m_progress(m_count, prettyPath(QFile::decodeName(m_path.c_str())));
        // A name that does not survive decoding would be reported, measured and
        // removed as another file: it is neither reported nor entered.
        if (type == DT_LNK || !FS::isFaithfulName(QByteArray::fromRawData(name, qsizetype(std::strlen(name)))))
            return;
        if (type == DT_DIR) {
            visitFolder(dirFd, name);
            return;
        }
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            return;
        if (S_ISDIR(st.st_mode))
            visitFolder(dirFd, name);
        else if (allocatedBytes(st) >= LargeFilesModel::threshold)
            report(allocatedBytes(st), st);
    }

    void visitFolder(int dirFd, const char* name)
    {
        if (isSkipName(name) || isTrash(dirFd, name))
            return;
        if (std::strchr(name + 1, '.')) {
            const QString fileName = QFile::decodeName(name);
            if (FS::hasPackageExtension(fileName)) {
                if (LargeFilesModel::packageTypes().contains(lowerExtension(fileName)))
                    measurePackage(dirFd, name);
                return;
            }
        }
        const int childFd = ::openat(dirFd, name, kDirOpenFlags);
        if (childFd >= 0)
            walkFolder(childFd);
    }

    void measurePackage(int dirFd, const char* name)
    {
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        const qint64 size = FS::allocatedSize(QFile::decodeName(m_path.c_str()));
        if (size >= LargeFilesModel::threshold)
            report(size, st);
    }

    void report(qint64 size, const struct stat& st)
    {
        LargeFile file;
        file.id = QUuid::createUuid();
        file.url = QUrl::fromLocalFile(QFile::decodeName(m_path.c_str()));
        file.size = size;
        file.modified = modificationDate(st);
        m_found.append(std::move(file));
    }

    bool isSkipName(const char* name) const
    {
        if (std::strcmp(name, ".Trash") == 0 || std::strcmp(name, "CloudStorage") == 0)
            return true;
        return m_skipContainers
            && (std::strcmp(name, "Containers") == 0 || std::strcmp(name, "Group Containers") == 0);
    }

    // The home Trash folder, met under whatever path.
    bool isTrash(int dirFd, const char* name) const
    {
        if (!m_trash.valid || std::strcmp(name, "Trash") != 0)
            return false;
        struct stat st;
        return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == m_trash.device
            && st.st_ino == m_trash.inode;
    }

    const bool m_skipContainers;
    const LargeFilesModel::Progress& m_progress;
    const FileId m_trash;
    std::string m_path;
    qint64 m_count = 0;
    QList<LargeFile> m_found;
};

} // namespace

const QSet<QString>& LargeFilesModel::packageTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("photoslibrary"), QStringLiteral("fcpbundle"), QStringLiteral("logicx"),
        QStringLiteral("band"),          QStringLiteral("imovielibrary"), QStringLiteral("tvlibrary"),
        QStringLiteral("vmwarevm"),      QStringLiteral("pvm"),       QStringLiteral("utm"),
        QStringLiteral("sparsebundle"),
    };
    return types;
}

QList<LargeFile> LargeFilesModel::findLarge(const QString& root, bool skipContainers, const Progress& progress)
{
    const QString folder = QDir::cleanPath(root);
    const int rootFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return {};

    Walk walk(skipContainers, progress);
    walk.setRootPath(folder == QLatin1String("/") ? std::string() : QFile::encodeName(folder).toStdString());
    if (rootFd >= 0)
        walk.walkFolder(rootFd);
    progress(walk.count(), QString());
    return walk.takeFound();
}
