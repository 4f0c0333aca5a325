#pragma once

#include "photos/PhotoGroup.h"
#include "photos/ScreenshotItem.h"
#include "removal/RemovalPlan.h"

#include <QDateTime>
#include <QList>

// The removal plans of the Similar Photos module, to the Trash.
namespace PhotoPlan {

// "Similar photos": every ticked photo that is not its group's keeper, group by
// group; each goes only while it and its keeper are as scanned (PhotoRecheck).
RemovalPlan similar(const QList<PhotoGroup>& groups);

// "Old screenshots": the screenshots given, in their order.
RemovalPlan screenshots(const QList<ScreenshotItem>& shots, int minAgeDays, const QDateTime& now);

} // namespace PhotoPlan
