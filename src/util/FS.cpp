#include "util/FS.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace FS {

namespace {

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

qint64 blockBytes(const struct stat& st)
{
    return static_cast<qint64>(st.st_blocks) * 512;
}

// Sums the regular files below the open directory `dirFd` (which it closes).
// Folders are entered through their parent's descriptor with O_NOFOLLOW, so a link
// is never followed, whatever races with the walk. Only entries whose type the
// directory does not tell (DT_UNKNOWN) or that are regular files are stat'ed.
// Unreadable folders add nothing and the walk goes on. One descriptor stays open
// per level of depth; running out of descriptors undercounts what lies deeper.
qint64 sumDirectory(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    qint64 total = 0;
    std::vector<std::string> subfolders;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (entry->d_type == DT_DIR) {
            subfolders.emplace_back(name);
            continue;
        }
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode))
            total += blockBytes(st);
        else if (S_ISDIR(st.st_mode))
            subfolders.emplace_back(name);
    }
    for (const std::string& name : subfolders) {
        const int childFd = ::openat(dirFd, name.c_str(), kDirOpenFlags);
        if (childFd >= 0)
            total += sumDirectory(childFd);
    }
    ::closedir(dir);
    return total;
}

const QStringList& packageExtensions()
{
    // Folders that are one item to the user: application bundles and their parts,
    // plug-ins, and the document packages of media libraries, virtual machines and
    // disk images.
    static const QStringList extensions = {
        QStringLiteral("app"),          QStringLiteral("appex"),
        QStringLiteral("bundle"),       QStringLiteral("framework"),
        QStringLiteral("plugin"),       QStringLiteral("kext"),
        QStringLiteral("xpc"),          QStringLiteral("qlgenerator"),
        QStringLiteral("mdimporter"),   QStringLiteral("prefpane"),
        QStringLiteral("saver"),        QStringLiteral("component"),
        QStringLiteral("photoslibrary"), QStringLiteral("musiclibrary"),
        QStringLiteral("tvlibrary"),    QStringLiteral("imovielibrary"),
        QStringLiteral("fcpbundle"),    QStringLiteral("logicx"),
        QStringLiteral("band"),         QStringLiteral("vmwarevm"),
        QStringLiteral("pvm"),          QStringLiteral("utm"),
        QStringLiteral("sparsebundle"), QStringLiteral("rtfd"),
    };
    return extensions;
}

} // namespace

QString home()
{
    return Paths::home();
}

bool exists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

qint64 allocatedSize(const QString& path)
{
    // The system would read a path only up to a NUL: such a path names no file.
    if (path.contains(QChar(u'\0')))
        return 0;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (native.isEmpty() || ::lstat(native.constData(), &st) != 0)
        return 0;
    if (S_ISLNK(st.st_mode))
        return 0;
    if (!S_ISDIR(st.st_mode))
        return blockBytes(st);
    const int fd = ::open(native.constData(), kDirOpenFlags);
    return fd < 0 ? 0 : sumDirectory(fd);
}

bool isFaithfulName(const QByteArray& raw)
{
    // An ASCII name always reads back to itself, which spares the decoding for
    // nearly every entry.
    const bool ascii = std::all_of(raw.cbegin(), raw.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || QFile::encodeName(QFile::decodeName(raw)) == raw;
}

std::optional<QStringList> readableChildNames(const QString& folder)
{
    // The system would read a path only up to a NUL: such a path names no folder.
    if (folder.contains(QChar(u'\0')))
        return std::nullopt;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (raw != "." && raw != ".." && isFaithfulName(raw))
            names.append(QFile::decodeName(raw));
    }
    ::closedir(dir);
    return names;
}

QStringList childNames(const QString& folder)
{
    return readableChildNames(folder).value_or(QStringList());
}

bool hasPackageExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    return packageExtensions().contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

bool isPackage(const QString& path)
{
    const QFileInfo info(path);
    return hasPackageExtension(info.fileName()) && info.isDir() && !info.isSymLink();
}

} // namespace FS
