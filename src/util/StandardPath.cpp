/*
 * Path helpers that work on the text alone and touch the file system only to read the current
 * folder.
 */
#include "util/StandardPath.h"

#include <QDir>

QString standardizedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

bool isPathWithin(const QString& path, const QString& folder)
{
    // The general rule would want a second slash after "/", so the root is handled on its own.
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == folder
           || (path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/');
}
