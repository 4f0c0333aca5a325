/*
 * Turns the photos found by a scan into removal plans: one for the tidied groups of look-alikes,
 * one for old screenshots. Both start from the same base plan, which sends items to the Trash but
 * allows a permanent removal. In the similar-photos plan, each item carries a check that runs just
 * before removal. That check compares the photo and its keeper against their scanned state.
 * Screenshot items carry no check, and their age limit only appears in the reason text.
 */
#include "photos/PhotoPlan.h"

#include "photos/PhotoGrouping.h"
#include "photos/PhotoRecheck.h"
#include "util/Text.h"

#include <QFileInfo>

namespace PhotoPlan {

namespace {

// The module name and the Trash settings shared by both plans; each caller supplies only the
// title.
RemovalPlan emptyPlan(const QString& title)
{
    RemovalPlan plan;
    plan.title = title;
    plan.module = QStringLiteral("Similar Photos");
    plan.toTrash = true;
    plan.allowPermanent = true;
    return plan;
}

} // namespace

RemovalPlan similar(const QList<PhotoGroup>& groups)
{
    RemovalPlan plan = emptyPlan(QStringLiteral("Similar photos"));
    // The wording covers photos held back because the photo or its keeper failed the recheck; one
    // photo gets a singular sentence.
    plan.keptMessage = [](qsizetype count) {
        return count == 1 ? QStringLiteral("1 photo was kept: it or the photo kept in its place changed since the scan.")
                          : QStringLiteral("%1 photos were kept: they or the photos kept in their place changed since "
                                           "the scan.")
                                .arg(count);
    };
    for (const PhotoGroup& group : groups) {
        const PhotoItem* keeper = group.keeperItem();
        // Without a keeper item there is nothing to recheck against, so none of the group's photos
        // are planned.
        if (!keeper)
            continue;
        for (const PhotoItem& photo : group.items) {
            // A keeper is never planned, even when it is also ticked.
            if (!group.selected.contains(photo.url) || photo.url == group.keeper)
                continue;
            PlanItem item;
            item.url = photo.url;
            item.size = photo.size;
            item.reason = PhotoGrouping::reason(photo, *keeper);
            // Both items are captured by value, so the recheck compares the files with their state
            // at scan time, not at the time the plan runs.
            item.check = [photo, kept = *keeper] { return PhotoRecheck::stillSafe(photo, kept); };
            plan.items.append(item);
        }
    }
    return plan;
}

RemovalPlan screenshots(const QList<ScreenshotItem>& shots, int minAgeDays, const QDateTime& now)
{
    // No age filter here: every shot given is planned, and `minAgeDays` is only quoted in the
    // reason.
    RemovalPlan plan = emptyPlan(QStringLiteral("Old screenshots"));
    for (const ScreenshotItem& shot : shots) {
        PlanItem item;
        item.url = shot.url;
        item.size = shot.size;
        item.reason = QStringLiteral("Screenshot taken ") + relativeDate(shot.date, now) + QStringLiteral(" (older than ")
            + QString::number(minAgeDays) + QStringLiteral(" days) in ")
            + prettyPath(QFileInfo(shot.url.toLocalFile()).path()) + QStringLiteral(".");
        plan.items.append(item);
    }
    return plan;
}

} // namespace PhotoPlan
