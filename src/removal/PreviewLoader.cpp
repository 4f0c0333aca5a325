#include "removal/PreviewLoader.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FileStatus.h"
#include "platform/formats/PictureReader.h"

#include <QPromise>

#include <algorithm>
#include <mutex>
#include <stop_token>
#include <vector>

namespace PreviewLoader {

namespace {

bool isFolder(const QString& path)
{
    const std::optional<FileStatus> st = FileStatus::of(path);
    return st && st->isFolder();
}

// The first entries of a folder in listing order: a file with its own size, a link
// or anything else with none (a link is never followed), and its folders to be
// measured (their index in `entries` and their path).
struct Listing
{
    QList<FolderEntry> entries;
    QList<qsizetype> folderIndexes;
    QStringList folderPaths;
};

// The folder's first `listedEntries` entries, asking `stop` before each; nothing
// once it says stop.
std::optional<Listing> firstEntries(const QString& folder, const Stop& stop)
{
    Listing listing;
    bool stopped = false;
    std::stop_source enough;
    DirWalk::Options options;
    options.threads = 1; // listing order
    options.stop = enough.get_token();
    DirWalk::walk(folder, [&](const DirWalk::Entry& entry) {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        if (stopped || listing.entries.size() == listedEntries)
            return DirWalk::Visit::skip; // the walk ends at the next check
        if (stop && stop()) {
            stopped = true;
            enough.request_stop();
            return DirWalk::Visit::skip;
        }
        if (entry.isFolder()) {
            listing.folderIndexes.append(listing.entries.size());
            listing.folderPaths.append(entry.path());
        }
        listing.entries.append({entry.fileName(), entry.isFile() ? entry.allocated : 0});
        if (listing.entries.size() == listedEntries)
            enough.request_stop();
        return DirWalk::Visit::skip;
    }, options);
    if (stopped)
        return std::nullopt;
    return listing;
}

// Sizes the listed folders, each with its whole tree, in one walk with helpers on
// `pool`; `stop` is asked now and then from its workers, one at a time. False when
// it said stop.
bool measureFolders(Listing& listing, QThreadPool* pool, const Stop& stop)
{
    if (listing.folderPaths.isEmpty())
        return true;
    constexpr int askEvery = 256;
    std::stop_source stopped;
    std::mutex asking;
    DirWalk::Options options;
    options.pool = pool;
    options.stop = stopped.get_token();
    options.faithfulNamesOnly = false; // a name's bytes are all the count needs
    DirWalk::PerWorker<std::vector<qint64>> sums(options, std::vector<qint64>(std::size_t(listing.folderPaths.size())));
    DirWalk::PerWorker<int> visits(options);
    DirWalk::walk(listing.folderPaths, [&](const DirWalk::Entry& entry) {
        if (stop && ++visits[entry.worker] % askEvery == 0) {
            const std::lock_guard lock(asking);
            if (stop())
                stopped.request_stop();
        }
        if (entry.isFile())
            sums[entry.worker][std::size_t(entry.root)] += entry.allocated;
        return DirWalk::Visit::enter;
    }, options);
    if (stopped.stop_requested())
        return false;
    sums.forEach([&](const std::vector<qint64>& perFolder) {
        for (qsizetype i = 0; i < listing.folderIndexes.size(); ++i)
            listing.entries[listing.folderIndexes[i]].size += perFolder[std::size_t(i)];
    });
    return true;
}

} // namespace

QImage thumbnail(const QString& path, const QSize& box)
{
    if (box.isEmpty())
        return {};
    PictureReader::Options options;
    options.links = FileStatus::Links::notFollowed;
    QImage image = PictureReader(path, options).readWithin(box);
    if (image.isNull())
        return {};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QDateTime> modificationDate(const QString& path)
{
    const std::optional<FileStatus> st = FileStatus::of(path);
    if (!st)
        return std::nullopt;
    const qint64 msecs = st->modifiedMs();
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

QList<FolderEntry> biggestEntries(const QString& folder, QThreadPool* pool, const Stop& stop)
{
    if (!isFolder(folder))
        return {};
    std::optional<Listing> listing = firstEntries(folder, stop);
    if (!listing || !measureFolders(*listing, pool, stop))
        return {};
    QList<FolderEntry>& entries = listing->entries;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry& a, const FolderEntry& b) { return a.size > b.size; });
    if (entries.size() > shownEntries)
        entries.resize(shownEntries);
    return entries;
}

void load(QPromise<Preview>& promise, const QString& path, const QSize& thumbnailBox, QThreadPool* pool)
{
    Preview preview{thumbnail(path, thumbnailBox), modificationDate(path), {}};
    promise.addResult(preview);
    if (!isFolder(path))
        return;
    preview.contents = biggestEntries(path, pool, [&promise] { return promise.isCanceled(); });
    if (!promise.isCanceled())
        promise.addResult(std::move(preview));
}

} // namespace PreviewLoader
