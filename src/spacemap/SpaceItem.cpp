/*
 * Turns an item's path into system bytes and orders items by on-disk size.
 */
#include "spacemap/SpaceItem.h"

#include <QFile>

#include <algorithm>

QByteArray SpaceItem::nativePath() const
{
    return hasFaithfulName() ? QFile::encodeName(path()) : rawPath;
}

QList<SpaceItem> sortedBySize(const QList<SpaceItem>& items)
{
    QList<SpaceItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SpaceItem& a, const SpaceItem& b) {
        // An unmeasured entry counts as -1, below every measured size, 0 included.
        return a.size.value_or(-1) > b.size.value_or(-1);
    });
    return sorted;
}
