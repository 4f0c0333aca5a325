#pragma once

#include <QDateTime>
#include <QUrl>

// One screenshot file.
struct ScreenshotItem
{
    QUrl url;        // as the walk reached it
    qint64 size = 0; // logical length, 0 when unreadable
    QDateTime date;  // the earlier of creation and modification dates, else when it was found

    friend bool operator==(const ScreenshotItem&, const ScreenshotItem&) = default;
};
