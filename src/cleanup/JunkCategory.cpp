/*
 * Derives a category's selection state and byte totals from its item list; each call walks every
 * item again, so the answers follow any change to the items' selected flags.
 */
#include "cleanup/JunkCategory.h"

#include <algorithm>

bool JunkCategory::someSelected() const
{
    const auto isSelected = [](const JunkItem& item) { return item.selected; };
    // On an empty list, any_of is false, so the mixed state is never reported.
    return std::any_of(items.begin(), items.end(), isSelected)
        && !std::all_of(items.begin(), items.end(), isSelected);
}

bool JunkCategory::allSelected() const
{
    return !items.isEmpty()
        && std::all_of(items.begin(), items.end(), [](const JunkItem& item) { return item.selected; });
}

qint64 JunkCategory::totalSize() const
{
    qint64 total = 0;
    for (const JunkItem& item : items)
        total += item.size;
    return total;
}

qint64 JunkCategory::selectedSize() const
{
    qint64 total = 0;
    for (const JunkItem& item : items)
        total += item.selected ? item.size : 0;
    return total;
}
