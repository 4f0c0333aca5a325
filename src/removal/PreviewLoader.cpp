#include "removal/PreviewLoader.h"

#include "util/FS.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPromise>

#include <algorithm>
#include <sys/stat.h>

namespace PreviewLoader {

namespace {

std::optional<struct stat> statOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isFolder(const QString& path)
{
    const std::optional<struct stat> st = statOf(path);
    return st && S_ISDIR(st->st_mode);
}

} // namespace

QImage thumbnail(const QString& path, const QSize& box)
{
    const std::optional<struct stat> st = statOf(path);
    if (!st || !S_ISREG(st->st_mode) || box.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize original = reader.size();
    if (original.isValid()) {
        // The scaled size applies before the image is turned upright.
        QSize fit = box;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            fit.transpose();
        if (original.width() > fit.width() || original.height() > fit.height())
            reader.setScaledSize(original.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QDateTime> modificationDate(const QString& path)
{
    const std::optional<struct stat> st = statOf(path);
    if (!st)
        return std::nullopt;
    const qint64 msecs = qint64(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

QList<FolderEntry> biggestEntries(const QString& folder, const Stop& stop)
{
    if (!isFolder(folder))
        return {};
    QList<FolderEntry> entries;
    QDirIterator listing(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.size() < listedEntries && listing.hasNext()) {
        if (stop && stop())
            return {};
        const QString path = listing.next();
        entries.append({listing.fileName(), FS::allocatedSize(path)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry& a, const FolderEntry& b) { return a.size > b.size; });
    if (entries.size() > shownEntries)
        entries.resize(shownEntries);
    return entries;
}

void load(QPromise<Preview>& promise, const QString& path, const QSize& thumbnailBox)
{
    Preview preview{thumbnail(path, thumbnailBox), modificationDate(path), {}};
    promise.addResult(preview);
    if (!isFolder(path))
        return;
    preview.contents = biggestEntries(path, [&promise] { return promise.isCanceled(); });
    if (!promise.isCanceled())
        promise.addResult(std::move(preview));
}

} // namespace PreviewLoader
