#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QThreadPool;

template <typename T> class QPromise;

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

// Asked between two entries of a folder walk, also from the walker's threads (one
// call at a time): true stops the walk.
using Stop = std::function<bool()>;

// The biggest of the first `listedEntries` direct entries of the folder, hidden
// ones included, by on-disk size (a folder's whole tree, links never followed and
// counting nothing), largest first (ties keep listing order), at most
// `shownEntries`. Empty for a file, a link, a folder that cannot be listed, and a
// walk that was stopped. The folders are measured with helpers on `pool` when given.
QList<FolderEntry> biggestEntries(const QString& folder, QThreadPool* pool = nullptr, const Stop& stop = {});

// All of the above for one item, blocking, delivered through `promise` in two
// steps so that the quick facts need not wait for the folder walk: the picture
// and the date first, then for a folder the same with its biggest entries. The
// walk stops once the promise is cancelled. The walk's helpers run on `pool`.
void load(QPromise<Preview>& promise, const QString& path, const QSize& thumbnailBox, QThreadPool* pool);

} // namespace PreviewLoader
