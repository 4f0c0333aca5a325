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
};
