/*
 * Measures a group by matching its items to the keeper and the ticked set by URL alone, summing
 * bytes of the ticked items or of every non-keeper item.
 */
#include "photos/PhotoGroup.h"

#include <algorithm>

const PhotoItem* PhotoGroup::keeperItem() const
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const PhotoItem& item) { return item.url == keeper; });
    return found == items.end() ? nullptr : &*found;
}

qint64 PhotoGroup::selectedSize() const
{
    qint64 total = 0;
    for (const PhotoItem& item : items) {
        if (selected.contains(item.url))
            total += item.size;
    }
    return total;
}

qint64 PhotoGroup::reclaimable() const
{
    qint64 total = 0;
    for (const PhotoItem& item : items) {
        if (item.url != keeper)
            total += item.size;
    }
    return total;
}
