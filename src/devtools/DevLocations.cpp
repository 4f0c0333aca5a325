#include "devtools/DevLocations.h"

#include "platform/FS.h"
#include "platform/Paths.h"
#include "platform/RealPath.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace DevLocations {

QString resolve(const QString& text)
{
    if (text.startsWith(u'/'))
        return Paths::underSysroot(text);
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
        if (!name.startsWith(u'.'))
            paths.append(folder + u'/' + name);
    }
    return paths;
}

std::optional<QDateTime> mtime(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000);
}

bool isHomeFolder(const QString& path)
{
    return QFileInfo(path).isDir() && RealPath::isInsideHome(path);
}

} // namespace DevLocations
