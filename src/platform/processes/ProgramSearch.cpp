#include "platform/processes/ProgramSearch.h"

#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ProgramSearch {

namespace {

// The file to look at for `path`. Under a system root the system's own folders are
// the root's and nothing else: only the home folder and the temporary folder, which
// hold no system, are also looked at as they are.
QFileInfo located(const QString& path)
{
    const QString rooted = Paths::underSysroot(path);
    if (rooted == path)
        return QFileInfo(path);
    const QFileInfo underRoot(rooted);
    if (underRoot.exists() || !(isPathWithin(path, Paths::home()) || isPathWithin(path, QDir::tempPath())))
        return underRoot;
    return QFileInfo(path);
}

// The text of the link at `file`; nothing when it is no link.
std::optional<QString> linkText(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    char target[4096];
    const ssize_t length = ::readlink(name.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) == sizeof target)
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, length));
}

constexpr int kMaxLinks = 40; // as the kernel's own limit on a path's links

} // namespace

const QStringList& folders()
{
    static const QStringList list{
        QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),  QStringLiteral("/bin"),
        QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
    };
    return list;
}

bool exists(const QString& path)
{
    return path.contains(u'/') && located(path).exists();
}

std::optional<QString> resolve(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return std::nullopt;
    for (const QString& folder : folders()) {
        const QString candidate = folder + u'/' + name;
        const QFileInfo file = located(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return std::nullopt;
}

QString finalFile(const QString& path)
{
    QString current = path;
    for (int followed = 0; followed < kMaxLinks && current.startsWith(u'/'); ++followed) {
        const std::optional<QString> target = linkText(located(current).filePath());
        if (!target || target->isEmpty())
            break;
        current = QDir::cleanPath(target->startsWith(u'/') ? *target
                                                           : QFileInfo(current).path() + u'/' + *target);
    }
    return current;
}

} // namespace ProgramSearch
