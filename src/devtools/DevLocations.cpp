/*
 * Resolves fixed path texts to full paths, lists folders and reads modification dates. Listing
 * passes through `isHomeFolder`, so only folders whose real path is inside home are listed.
 */
#include "devtools/DevLocations.h"

#include "platform/files/FS.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Paths.h"
#include "platform/files/RealPath.h"

#include <QFileInfo>

namespace DevLocations {

QString resolve(const QString& text)
{
    // An absolute text is read under the system root of the tests.
    if (text.startsWith(u'/'))
        return Paths::underSysroot(text);
    // Both "~/x" and "x" become home + "/x".
    const QString relative = text.startsWith(QLatin1String("~/")) ? text.mid(2) : text;
    return Paths::home() + u'/' + relative;
}

QStringList children(const QString& text)
{
    return childrenOf(resolve(text));
}

QStringList childrenOf(const QString& folder)
{
    if (!isHomeFolder(folder))
        return {};
    QStringList paths;
    for (const QString& name : FS::childNames(folder)) {
        // Every name starting with a dot, ".DS_Store" included, is left out.
        if (!name.startsWith(u'.'))
            paths.append(folder + u'/' + name);
    }
    return paths;
}

std::optional<QDateTime> mtime(const QString& path)
{
    const std::optional<FileStatus> status = FileStatus::of(path);
    if (!status)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(status->modifiedMs());
}

bool isHomeFolder(const QString& path)
{
    return QFileInfo(path).isDir() && RealPath::isInsideHome(path);
}

} // namespace DevLocations
