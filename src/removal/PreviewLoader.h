#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// What the item preview shows beyond the plan's own figures, read off the main
// thread: a picture of an image file, its modification date and, for a folder,
// the biggest things directly inside it.
namespace PreviewLoader {

struct FolderEntry
{
    QString name;
    qint64 size = 0;

    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

struct Preview
{
    QImage thumbnail; // null when the item is no readable image
    std::optional<QDateTime> modified;
    QList<FolderEntry> contents; // largest first; empty for a file
};

// Entries of a folder measured (the first ones the listing gives) and shown.
constexpr int listedEntries = 200;
constexpr int shownEntries = 6;

// The image at `path`, turned upright by its orientation tag and scaled to fit
// inside `box` pixels (never enlarged); null for anything that is no image.
QImage thumbnail(const QString& path, const QSize& box);

// The content modification date of the item itself (a link is not followed).
std::optional<QDateTime> modificationDate(const QString& path);

// The biggest of the first `listedEntries` direct entries of the folder, hidden
// ones included, by on-disk size, largest first (ties keep listing order), at
// most `shownEntries`. Empty for a file, a link or a folder that cannot be listed.
QList<FolderEntry> biggestEntries(const QString& folder);

// All of the above for one item; blocking.
Preview load(const QString& path, const QSize& thumbnailBox);

} // namespace PreviewLoader
