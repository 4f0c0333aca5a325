/*
 * Sorts file names into pictures, SVG or neither by extension, caching each extension's verdict
 * behind a mutex so that walk callbacks on several threads share it. findImages walks one root on
 * the thread pool, leaves out hidden, package and excluded folders, and gathers large enough
 * picture files into one list under a lock. findScreenshots walks the screenshot folders only a
 * few levels deep and keeps files with a screenshot name, or PNGs the screen-capture check
 * accepts. It then drops repeated paths and sorts by date, then path. Both read the exclusions
 * once, before walking.
 */
#include "photos/PhotoDiscovery.h"

#include "platform/formats/PictureReader.h"
#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"
#include "platform/places/ScreenshotPlaces.h"
#include "removal/Exclusions.h"
#include "util/FileKind.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace PhotoDiscovery {

namespace {

// image is an image type the picture reader decodes; an image type it cannot decode counts as
// other.
enum class Kind { other, image, svg };

// The kind of a file name's type, by its extension (cached per extension).
Kind kindOf(const QString& name)
{
    // Shared by every call and every thread, keyed by the lowercased suffix, so "IMG.JPG" and
    // "a.jpg" use one entry.
    static std::mutex mutex;
    static QHash<QString, Kind> kinds;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return Kind::other;
    const QString suffix = name.mid(dot + 1).toLower();
    // Held from lookup through insert, so each suffix is classified once even when threads ask
    // together.
    const std::lock_guard lock(mutex);
    const auto known = kinds.constFind(suffix);
    if (known != kinds.constEnd())
        return *known;
    const QMimeType type = FileKind::typeOfExtension(suffix);
    Kind kind = Kind::other;
    // SVG is tested first, so an SVG never counts as an image even if the reader decodes it.
    if (type.inherits(QStringLiteral("image/svg+xml")) || type.name() == QStringLiteral("image/svg+xml-compressed"))
        kind = Kind::svg;
    else if (FileKind::isImageType(type) && PictureReader::decodesName(name))
        kind = Kind::image; // a format the picture reader never decodes (.icns, .tiff) is no photo
    kinds.insert(suffix, kind);
    return kind;
}

// Whether the walk leaves the entry out as never to be touched; no path is built
// while the list is empty.
bool isExcluded(const DirWalk::Entry& entry, const ExcludedPaths& excluded)
{
    return !excluded.isEmpty() && excluded.holds(entry.path());
}

// The folder given is walked also when it is a link (a Pictures folder kept on
// another disk); links below it never are.
DirWalk::Options walkOptions(std::stop_token stop)
{
    DirWalk::Options options;
    options.followRootLink = true;
    options.stop = std::move(stop);
    return options;
}

bool isHidden(const DirWalk::Entry& entry)
{
    // Depth 0 is the walked folder itself, so a root such as "~/.shots" is still walked.
    return entry.depth > 0 && entry.name().startsWith('.');
}

// Hidden entries, packages and excluded folders are not entered.
bool skipsFolder(const DirWalk::Entry& entry, const ExcludedPaths& excluded)
{
    // The root is never skipped, not even when excluded; the per-file exclusion checks below then
    // leave out its files.
    if (entry.depth == 0)
        return false;
    return isHidden(entry) || FS::hasPackageExtension(entry.fileName()) || isExcluded(entry, excluded);
}

// The earlier of the file's creation and modification dates. Here a file is
// created when it lands on this disk, so a screenshot copied or restored with its
// modification date kept (rsync, a backup, History & Undo) would otherwise count
// as new and never grow old.
QDateTime screenshotDate(const QString& path, const QDateTime& modified)
{
    // If a file was restored today but last modified a year ago, the year-old date wins; with
    // neither date known it counts as made now, the newest possible.
    const QDateTime created = QFileInfo(path).birthTime();
    if (created.isValid() && modified.isValid())
        return std::min(created, modified);
    if (created.isValid())
        return created;
    if (modified.isValid())
        return modified;
    return QDateTime::currentDateTime();
}

bool hasScreenshotName(const QString& name)
{
    // Case-sensitive, so "screenshot 1.png" does not match here, though as a PNG it can still pass
    // the screen-capture check.
    return name.startsWith(QStringLiteral("Screenshot")) || name.startsWith(QStringLiteral("Screen Shot"));
}

bool isPng(const QString& name)
{
    return name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

void appendFolder(QStringList& folders, const QString& path)
{
    // Standardized before the duplicate test, so two spellings of one folder are listed once;
    // empty or non-folder paths are dropped.
    const QString folder = standardizedPath(path);
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !folders.contains(folder))
        folders.append(folder);
}

} // namespace

bool isImageName(const QString& name)
{
    return kindOf(name) == Kind::image;
}

bool isSvgName(const QString& name)
{
    return kindOf(name) == Kind::svg;
}

QList<QUrl> findImages(const QString& root, const Progress& progress, const Exclusions& exclusions,
                       QThreadPool& walks, std::stop_token stop)
{
    // A snapshot: changes to the exclusions during the walk do not affect it.
    const ExcludedPaths excluded = exclusions.current();
    DirWalk::Options options = walkOptions(std::move(stop));
    options.pool = &walks;
    // Callbacks run on pool threads, so `found` is guarded and its order follows which thread
    // finishes first, not path order.
    std::mutex mutex;
    QList<QUrl> found;
    DirWalk::walk(
        root,
        [&](const DirWalk::Entry& entry) {
            if (entry.isFolder())
                return skipsFolder(entry, excluded) ? DirWalk::Visit::skip : DirWalk::Visit::enter;
            if (!entry.isFile() || isHidden(entry) || entry.size < sizeFloor)
                return DirWalk::Visit::enter;
            const QString name = entry.fileName();
            if (!isImageName(name))
                return DirWalk::Visit::enter;
            const QString path = entry.path();
            // Catches excluded single files, which the folder check never sees.
            if (excluded.holds(path))
                return DirWalk::Visit::enter;
            const std::lock_guard lock(mutex);
            found.append(QUrl::fromLocalFile(path));
            // Reported under the lock, so the counts reach the callback in rising order, at exact
            // multiples of 200.
            if (progress && found.size() % 200 == 0)
                progress(QStringLiteral("Found %1 photos…").arg(found.size()));
            return DirWalk::Visit::enter;
        },
        options);
    return found;
}

QStringList screenshotFolders()
{
    const QDir home(Paths::home());
    QStringList folders;
    for (const QString& name : {QStringLiteral("Desktop"), QStringLiteral("Downloads"), QStringLiteral("Documents")})
        folders.append(standardizedPath(home.filePath(name)));
    if (std::optional<QString> configured = ScreenshotPlaces::configuredLocation()) {
        // Only a leading "~" is expanded: "~/Pictures/Shots" becomes the home path followed by
        // "/Pictures/Shots".
        if (configured->startsWith(u'~'))
            configured = Paths::home() + configured->mid(1);
        appendFolder(folders, *configured);
    }
    if (const std::optional<QString> desktop = ScreenshotPlaces::desktopLocation())
        appendFolder(folders, *desktop);
    return folders;
}

QList<ScreenshotItem> findScreenshots(const Exclusions& exclusions, std::stop_token stop)
{
    return findScreenshots(screenshotFolders(), exclusions, std::move(stop));
}

QList<ScreenshotItem> findScreenshots(const QStringList& folders, const Exclusions& exclusions,
                                      std::stop_token stop)
{
    const ExcludedPaths excluded = exclusions.current();
    std::mutex mutex;
    QSet<QString> seen;
    QList<ScreenshotItem> found;
    DirWalk::walk(
        folders,
        [&](const DirWalk::Entry& entry) {
            if (entry.isFolder()) {
                // With a depth of 4, folders at depths 1 to 3 are entered and deeper ones are not.
                if (skipsFolder(entry, excluded) || entry.depth >= screenshotDepth)
                    return DirWalk::Visit::skip;
                return DirWalk::Visit::enter;
            }
            if (!entry.isFile() || isHidden(entry))
                return DirWalk::Visit::enter;
            const QString name = entry.fileName();
            // Unlike findImages, SVG passes here and no size floor applies.
            if (kindOf(name) == Kind::other)
                return DirWalk::Visit::enter;
            // Standardized so that the exclusion test and `seen` compare one spelling; overlapping
            // folders can reach the same file twice.
            const QString path = standardizedPath(entry.path());
            if (excluded.holds(path))
                return DirWalk::Visit::enter;
            if (!hasScreenshotName(name) && !isPng(name))
                return DirWalk::Visit::enter;
            // A file with a screenshot name passes whatever its kind; a file without one must be a
            // PNG and pass the screen-capture check, which runs only for such files.
            if (!hasScreenshotName(name) && !ScreenshotPlaces::isScreenCapture(path))
                return DirWalk::Visit::enter;
            // Built before taking the lock, so the date lookup does not hold up other callbacks.
            const ScreenshotItem item{QUrl::fromLocalFile(path), entry.size, screenshotDate(path, entry.modifiedDate())};
            const std::lock_guard lock(mutex);
            if (!seen.contains(path)) {
                seen.insert(path);
                found.append(item);
            }
            return DirWalk::Visit::enter;
        },
        walkOptions(std::move(stop)));
    // Equal dates are broken by path, so the order is the same on every run whatever order the
    // walk met the files in.
    std::sort(found.begin(), found.end(), [](const ScreenshotItem& a, const ScreenshotItem& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.url.path() < b.url.path();
    });
    return found;
}

} // namespace PhotoDiscovery
