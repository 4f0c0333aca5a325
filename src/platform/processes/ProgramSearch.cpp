#include "platform/processes/ProgramSearch.h"

#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace ProgramSearch
