/*
 * Resolves paths with realpath: whole paths, paths whose tail is missing through their deepest
 * existing folder, and whether a path lies inside the home folder by comparing both real forms.
 */
#include "platform/files/RealPath.h"

#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"

#include <QFile>

#include <climits>
#include <cstdlib>

namespace RealPath {

std::optional<QString> of(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

QString resolvedAsFarAsItExists(const QString& path)
{
    const QString standardized = standardizedPath(path);
    if (standardized.isEmpty())
        return {};
    QString existing = standardized;
    QString rest;
    // Walks up one component at a time. For /a/b/c where only /a exists, as a link to /x, rest
    // grows to /b/c and the result is /x/b/c.
    for (;;) {
        if (const std::optional<QString> real = of(existing))
            return standardizedPath(*real + rest);
        if (existing == u"/")
            break;
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    // Reached only when even "/" cannot be resolved; the lexical form is returned unresolved.
    return standardized;
}

bool isInsideHome(const QString& path)
{
    const std::optional<QString> real = of(path);
    const std::optional<QString> home = of(Paths::home());
    return real && home && isPathWithin(*real, *home);
}

} // namespace RealPath
