#pragma once

#include <QUrl>
#include <QUuid>

// One offered entry of a junk category.
struct JunkItem
{
    QUuid id;          // new for every scan
    QUrl url;          // file URL of the entry
    qint64 size = 0;   // allocated bytes, always above 0
    bool selected = false;
    // Offered because no process held it open: asked again just before it is removed.
    bool closedOnly = false;
};
