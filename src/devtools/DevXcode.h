#pragma once

#include "devtools/DevGroup.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Xcode's rebuildable data: Derived Data, Archives, Device Support and the
// simulator caches, each a group of the results (also when it has no entries).
namespace DevXcode {

// The four groups, in that order, sizes not measured.
QList<DevGroup> groups(const QDateTime& now = QDateTime::currentDateTime());

// The project a Derived Data folder belongs to: the name before its last hyphen
// when a hash of 20 characters or more follows it, else the whole name.
QString projectName(const QString& folderName);

// Paths with their dates, newest first (undated ones last), the order of equal
// dates kept. Each date is read once.
struct Dated
{
    QString path;
    std::optional<QDateTime> date;
};
QList<Dated> newestFirst(const QStringList& paths);

} // namespace DevXcode
