/*
 * Finds large files by walking a folder tree with DirWalk, which calls Walk::visit for each entry
 * from its worker threads. Plain files are kept when their allocated size reaches the threshold.
 * Folders are skipped, entered, or measured as one package. Each worker collects into its own
 * list, and only the progress count is shared across workers. find then merges these lists, sorts
 * them by path and drops excluded paths; takeFound must wait until the walk has returned.
 */
#include "largefiles/LargeFileFinder.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/FileNames.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Trash.h"
#include "platform/places/CleanupPlaces.h"
#include "removal/Exclusions.h"
#include "util/FileExtension.h"
#include "util/Text.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <mutex>

// The walk builds text only for what it reports: a file name becomes a QString
// only when the entry is large, a folder name only when it may be a package.
namespace LargeFileFinder {

namespace {

// Progress fires when the running count is a multiple of this value. Each entry gets a unique
// count, so each multiple is reported by exactly one worker.
constexpr qint64 kProgressEvery = 3000;

// Identifies a file by device and inode, so the home Trash is recognised however the walk reaches
// it. valid stays false when its status could not be read.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
};

// Follows links and returns an invalid FileId when no status is available.
FileId idOf(const QString& path)
{
    const std::optional<FileStatus> status = FileStatus::of(path, FileStatus::Links::followed);
    if (!status)
        return {};
    return {status->device, status->inode, true};
}

// Each call makes a fresh UUID, so the same path found in two scans gets two ids. The size is
// passed in because a package reports its measured content size, not the folder entry's own
// allocation.
LargeFile found(const DirWalk::Entry& entry, qint64 size)
{
    LargeFile file;
    file.id = QUuid::createUuid();
    file.url = QUrl::fromLocalFile(entry.path());
    file.size = size;
    file.modified = entry.modifiedDate();
    return file;
}

class Walk
{
public:
    // The Trash identity and skip paths are computed once, before any worker runs. Skip paths are
    // cleaned and encoded so they compare byte for byte with entry.nativePath().
    Walk(bool skipContainers, const Progress& progress, const DirWalk::Options& options)
        : m_skipContainers(skipContainers)
        , m_progress(progress)
        , m_options(options)
        , m_trash(idOf(Trash::folder()))
        , m_volumeTrash(QFile::encodeName(CleanupPlaces::volumeTrashName()))
        , m_found(options)
    {
        for (const QString& path : CleanupPlaces::largeFileSkips())
            m_skipPaths.insert(QFile::encodeName(QDir::cleanPath(path)));
    }

    // Depth 0 is the root itself: it is always entered and never counted. Counting happens before
    // the link and name checks, so entries that are passed over still add to the total.
    DirWalk::Visit visit(const DirWalk::Entry& entry)
    {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        count(entry);
        // A name that does not survive decoding would be reported, measured and
        // removed as another file: it is neither reported nor entered.
        if (entry.isLink() || !FileNames::isFaithful(entry.name()))
            return DirWalk::Visit::skip;
        if (entry.isFolder())
            return visitFolder(entry);
        // A non-folder is never entered; it is kept only when its allocated bytes are at or above
        // the threshold.
        if (entry.allocated >= threshold)
            m_found[entry.worker].append(found(entry, entry.allocated));
        return DirWalk::Visit::skip;
    }

    qint64 total() const { return m_count.load(); }

    // Workers finish in any order, so sorting by path makes the result the same from run to run.
    QList<LargeFile> takeFound()
    {
        QList<LargeFile> all;
        m_found.forEach([&](const QList<LargeFile>& some) { all.append(some); });
        std::sort(all.begin(), all.end(), [](const LargeFile& a, const LargeFile& b) { return a.url.path() < b.url.path(); });
        return all;
    }

private:
    void count(const DirWalk::Entry& entry)
    {
        // Relaxed ordering is enough, because the only requirement is that each entry gets its own
        // number.
        const qint64 n = m_count.fetch_add(1, std::memory_order_relaxed) + 1;
        if (n % kProgressEvery != 0)
            return;
        std::lock_guard lock(m_progressMutex);
        // A smaller multiple can reach the lock after a larger one has been reported. For example,
        // if 6000 is reported before 3000, the 3000 is dropped, so the reported counts only rise.
        if (n <= m_reported)
            return;
        m_reported = n;
        m_progress(n, prettyPath(entry.path()));
    }

    DirWalk::Visit visitFolder(const DirWalk::Entry& entry)
    {
        if (isSkipName(entry.rawName) || isTrash(entry) || m_skipPaths.contains(entry.nativePath()))
            return DirWalk::Visit::skip;
        // Decodes the name only when a dot appears after the first character. A hidden name like
        // ".cache" with no other dot stays as raw bytes and is simply entered.
        if (std::strchr(entry.rawName + 1, '.')) {
            const QString name = entry.fileName();
            if (FS::hasPackageExtension(name)) {
                if (packageTypes().contains(lowerExtension(name)))
                    measurePackage(entry);
                // A folder with a package extension is never entered. If its type is not in
                // packageTypes, nothing below it is reported.
                return DirWalk::Visit::skip;
            }
        }
        return DirWalk::Visit::enter;
    }

    void measurePackage(const DirWalk::Entry& entry)
    {
        // Measures the package's whole content on the same pool and stop token, and reports it
        // only if the total reaches the threshold.
        const qint64 size = DirWalk::allocatedSize(entry.path(), m_options.pool, m_options.stop);
        if (size >= threshold)
            m_found[entry.worker].append(found(entry, size));
    }

    bool isSkipName(const char* name) const
    {
        if (std::strcmp(name, ".Trash") == 0 || std::strcmp(name, "CloudStorage") == 0
            || m_volumeTrash == name)
            return true;
        // The container folders are skipped only when skipContainers is set.
        return m_skipContainers
            && (std::strcmp(name, "Containers") == 0 || std::strcmp(name, "Group Containers") == 0);
    }

    // The home Trash folder, met under whatever path.
    bool isTrash(const DirWalk::Entry& entry) const
    {
        return m_trash.valid && entry.device == m_trash.device && entry.inode == m_trash.inode;
    }

    const bool m_skipContainers;
    // Held by reference; find keeps both alive for the whole walk.
    const Progress& m_progress;
    const DirWalk::Options& m_options;
    const FileId m_trash;
    // Always left out here: content stores, remote and FUSE mounts, other
    // volumes' Trash folders.
    const QByteArray m_volumeTrash;
    // Written only in the constructor, so workers read it without a lock.
    QSet<QByteArray> m_skipPaths;
    std::atomic<qint64> m_count{0};
    std::mutex m_progressMutex;
    // Guarded by m_progressMutex.
    qint64 m_reported = 0;
    // One list per worker, so appends need no lock.
    DirWalk::PerWorker<QList<LargeFile>> m_found;
};

} // namespace

// Only partly overlaps the managed-library set, so packages such as virtual machines are reported
// and can be selected.
const QSet<QString>& packageTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("photoslibrary"), QStringLiteral("fcpbundle"), QStringLiteral("logicx"),
        QStringLiteral("band"),          QStringLiteral("imovielibrary"), QStringLiteral("tvlibrary"),
        QStringLiteral("vmwarevm"),      QStringLiteral("pvm"),       QStringLiteral("utm"),
        QStringLiteral("sparsebundle"),
    };
    return types;
}

QList<LargeFile> find(const QString& root, bool skipContainers, const Progress& progress,
                      const Exclusions& exclusions, QThreadPool& walks, std::stop_token stop)
{
    const QString folder = QDir::cleanPath(root);
    const std::optional<FileStatus> status = FileStatus::of(folder, FileStatus::Links::followed);
    // A root that is empty, unreadable or not a folder returns nothing, without any progress call.
    if (root.isEmpty() || !status || !status->isFolder())
        return {};
    DirWalk::Options options;
    // A root that is a link to a folder is walked; links below the root are still skipped in
    // visit.
    options.followRootLink = true;
    options.faithfulNamesOnly = false; // counted, then passed over
    options.stop = std::move(stop);
    options.pool = &walks;
    Walk walk(skipContainers, progress, options);
    DirWalk::walk(folder, [&](const DirWalk::Entry& entry) { return walk.visit(entry); }, options);
    // This final call happens even after a stop, carrying the count reached so far.
    progress(walk.total(), QString());
    QList<LargeFile> found = walk.takeFound();
    // Checked on what was found, not on every entry.
    found.removeIf([excluded = exclusions.current()](const LargeFile& file) {
        return excluded.holds(file.url.toLocalFile());
    });
    return found;
}

} // namespace LargeFileFinder
