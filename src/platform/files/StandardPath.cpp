#include "platform/files/StandardPath.h"

#include <QDir>

QString standardizedPath(const QString& path)
{
    // No file name holds a NUL: the system would read the path only up to it.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return {};
    QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    // ".." at the root is the root itself; cleanPath keeps it.
    while (clean.startsWith(QLatin1String("/.."))
           && (clean.size() == 3 || clean.at(3) == u'/'))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    return clean;
}

bool isPathWithin(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == folder
           || (path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/');
}
