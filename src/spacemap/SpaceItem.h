#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One entry of the folder the space map shows.
struct SpaceItem
{
    QUuid id = QUuid::createUuid(); // every fresh listing makes new ids
    QUrl url;
    std::optional<qint64> size; // on-disk bytes; none while still being measured
    // It opens as a level of the map: a folder that is neither a package nor a link.
    bool isDir = false;
    // A mount point: another file system, counted as 0 bytes at once and not
    // walked; opening it maps its contents like any level.
    bool otherFileSystem = false;
    // Set only for a name that is no valid text: the path's bytes as the system
    // stores them. The url then holds a readable form of the name, which names no
    // file: the entry is measured through these bytes but never opened, removed or
    // added to the never-touch list, which all take paths as text.
    QByteArray rawPath;

    QString path() const { return url.toLocalFile(); }
    QString name() const { return url.fileName(); }
    bool hasFaithfulName() const { return rawPath.isEmpty(); }
    // The path as the system's bytes, for measuring.
    QByteArray nativePath() const;

    friend bool operator==(const SpaceItem&, const SpaceItem&) = default;
};

Q_DECLARE_METATYPE(SpaceItem)

// The entries largest first; unmeasured ones after every measured one (0 bytes
// included), entries of equal size in their listing order.
QList<SpaceItem> sortedBySize(const QList<SpaceItem>& items);
