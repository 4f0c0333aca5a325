#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One removable item of the developer clean-up: a build or dependency folder,
// an Xcode data folder or a package cache.
struct DevEntry
{
    QUuid id = QUuid::createUuid(); // new for every entry found
    QUrl url;                       // what removal would take
    QString title;
    QString subtitle;
    std::optional<QString> badge;
    bool badgeWarn = false;
    qint64 size = -1; // bytes on disk; -1 until measured
    bool selected = false;
    QString reason; // why it can go; shown in the review
    std::optional<QDateTime> lastChanged;
    QString icon; // symbol name

    QString path() const { return url.toLocalFile(); }
};
