/*
 * Works out the bytes one removal frees. It gives zero for one name of a multiply-linked file and
 * for an item whose identity matches one this application trashed; otherwise it gives the plan's
 * size.
 */
#include "removal/FreedSize.h"

#include "removal/InTrash.h"
#include "removal/PlanItem.h"

namespace FreedSize {

qint64 of(const PlanItem& item, const QString& path, bool otherHardLinks, const QList<TrashedIdentity>& ownTrashed)
{
    if (otherHardLinks)
        return 0;
    // The identity is read from disk only for a path inside a Trash, and only when there is
    // history to match it against.
    if (!ownTrashed.isEmpty() && InTrash::holds(path)) {
        const std::optional<TrashedIdentity> present = TrashedIdentity::of(path);
        if (present && ownTrashed.contains(*present))
            return 0;
    }
    return item.size;
}

} // namespace FreedSize
