#pragma once

#include "photos/PhotoItem.h"

#include <QList>
#include <QSet>
#include <QUrl>
#include <QUuid>

// A group of look-alike photos: the keeper first, the others ticked for removal
// when grouping made it.
struct PhotoGroup
{
    QUuid id;
    QList<PhotoItem> items;
    QUrl keeper;
    QSet<QUrl> selected;

    // The item whose URL is the keeper's; null when none is.
    const PhotoItem* keeperItem() const;
    // Bytes of the ticked items of the group.
    qint64 selectedSize() const;
    // Bytes of every item but the keeper.
    qint64 reclaimable() const;
};
