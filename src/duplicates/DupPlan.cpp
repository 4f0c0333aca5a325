#include "duplicates/DupPlan.h"

#include "duplicates/DupRecheck.h"
#include "util/Text.h"

#include <algorithm>
#include <memory>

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
    return keeper == group.files.end() ? nullptr : &*keeper;
}

RemovalPlan make(const QList<DupGroup>& groups)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Remove duplicate copies");
    plan.module = QStringLiteral("Duplicates");
    plan.toTrash = true;
    plan.allowPermanent = true;
    // A copy stays when it changed or when the copy it duplicates did (edited,
    // moved or gone): the message cannot tell which, and names both.
    plan.keptMessage = [](qsizetype count) {
        return count == 1
                   ? QStringLiteral("1 copy was kept: it or the copy it duplicates changed since the scan.")
                   : QStringLiteral("%1 copies were kept: they or the copy they duplicate changed since the scan.")
                         .arg(count);
    };
    for (const DupGroup& group : groups) {
        const QString reason = reasonFor(keeperOf(group));
        // One copy of the group as scanned, shared by the checks of its items.
        const auto scanned = std::make_shared<const DupGroup>(group);
        for (qsizetype i = 0; i < group.files.size(); ++i) {
            if (!group.files[i].selected)
                continue;
            PlanItem item;
            item.url = group.files[i].url;
            item.size = group.freedBy(i);
            item.reason = reason;
            item.check = [scanned, i] { return DupRecheck::stillSafe(*scanned, i); };
            plan.items.append(item);
        }
    }
    return plan;
}

} // namespace DupPlan
