#include "removal/RemovalGuard.h"

#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"
#include "removal/Exclusions.h"
#include "removal/Protection.h"

#include <QFileInfo>

#include <optional>

namespace RemovalGuard {

namespace {

// Removing a folder removes what it holds: one that holds the home folder,
// Brimstack's own records or an excluded entry is held as well.
bool isHeldText(const QString& path, const Exclusions& exclusions)
{
    return Protection::isLocked(path) || Protection::holdsTheHomeFolder(path) || Protection::holdsOwnRecords(path)
           || exclusions.isExcluded(path) || exclusions.holdsAnExcludedEntry(path);
}

} // namespace

Checked check(const QString& path, const Exclusions& exclusions)
{
    if (!path.startsWith(u'/'))
        return {Verdict::Unresolved, {}};
    const QString lexical = standardizedPath(path);
    if (isHeldText(lexical, exclusions))
        return {Verdict::Held, lexical};

    const QFileInfo item(lexical);
    const std::optional<QString> parent = RealPath::of(item.path());
    if (!parent)
        return {Verdict::Unresolved, {}};
    const QString real = standardizedPath(*parent + u'/' + item.fileName());
    if (real != lexical && isHeldText(real, exclusions))
        return {Verdict::Held, real};
    return {Verdict::Allowed, real};
}

bool isHeld(const QString& path, const Exclusions& exclusions)
{
    return check(path, exclusions).verdict == Verdict::Held;
}

} // namespace RemovalGuard
