/*
 * Path helpers working on the system's bytes: an lstat existence test, a folder listing that drops
 * the dot entries and the names FileNames::isFaithful rejects, and a case-insensitive check of a
 * name's last extension against a fixed list, which isPackage joins with QFileInfo's folder and
 * link tests. childNames wraps readableChildNames and turns an unreadable folder into an empty
 * list.
 */
#include "platform/files/FS.h"

#include "platform/files/FileNames.h"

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

bool exists(const QString& path)
{
    // A NUL would cut the encoded path short, so lstat would test a different, shorter path.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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
        // Wraps d_name without copying; the bytes only need to last this iteration, since they are
        // decoded into a new QString before the next readdir.
        const QByteArray raw = QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (raw != "." && raw != ".." && FileNames::isFaithful(raw))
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
    // dot <= 0 rejects a name with no dot and a leading-dot name such as ".app"; a trailing dot
    // leaves no extension. "Foo.APP" has dot 3 and matches "app" case-insensitively.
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
