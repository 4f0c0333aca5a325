#include "removal/RemovalGuard.h"

#include "removal/Exclusions.h"
#include "removal/Protection.h"
#include "util/StandardPath.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>

namespace RemovalGuard {

namespace {

bool isHeldText(const QString& path)
{
    return Protection::isLocked(path) || Exclusions::isExcluded(path);
}

} // namespace

std::optional<QString> realFolder(const QString& folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(folder).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

Checked check(const QString& path)
{
    if (!path.startsWith(u'/'))
        return {Verdict::Unresolved, {}};
    const QString lexical = standardizedPath(path);
    if (isHeldText(lexical))
        return {Verdict::Held, lexical};

    const QFileInfo item(lexical);
    const std::optional<QString> parent = realFolder(item.path());
    if (!parent)
        return {Verdict::Unresolved, {}};
    const QString real = standardizedPath(*parent + u'/' + item.fileName());
    if (real != lexical && isHeldText(real))
        return {Verdict::Held, real};
    return {Verdict::Allowed, real};
}

bool isHeld(const QString& path)
{
    return check(path).verdict == Verdict::Held;
}

} // namespace RemovalGuard
