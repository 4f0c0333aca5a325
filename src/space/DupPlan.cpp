/*
 * Turns duplicate groups into one removal plan. Every selected copy becomes an item, sized by the
 * group's freedBy and explained against the group's first unselected copy, which is the one kept.
 */
#include "space/DupPlan.h"

#include "util/Text.h"

#include <algorithm>

namespace DupPlan {

namespace {

QString reasonFor(const DupFile* keeper)
{
    if (!keeper)
        return QStringLiteral("Exact copy — note: every copy in this group is selected.");
    return QStringLiteral("Exact copy (same contents, byte for byte) of ") + prettyPath(keeper->url.toLocalFile())
        + QStringLiteral(", which is kept.");
}

} // namespace

const DupFile* keeperOf(const DupGroup& group)
{
    const auto keeper = std::find_if(group.files.begin(), group.files.end(),
                                     [](const DupFile& file) { return !file.selected; });
    // Null when every copy in the group is selected.
    return keeper == group.files.end() ? nullptr : &*keeper;
}

RemovalPlan make(const QList<DupGroup>& groups)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Remove duplicate copies");
    plan.module = QStringLiteral("Duplicates");
    // The plan starts out going to the Trash, with permanent removal allowed.
    plan.toTrash = true;
    plan.allowPermanent = true;
    for (const DupGroup& group : groups) {
        // One reason per group, shared by all of its selected items.
        const QString reason = reasonFor(keeperOf(group));
        for (qsizetype i = 0; i < group.files.size(); ++i) {
            if (!group.files[i].selected)
                continue;
            PlanItem item;
            item.url = group.files[i].url;
            item.size = group.freedBy(i);
            item.reason = reason;
            plan.items.append(item);
        }
    }
    return plan;
}

} // namespace DupPlan
