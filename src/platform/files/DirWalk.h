#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ctime>
#include <functional>
#include <stop_token>
#include <sys/types.h>
#include <vector>

class QThreadPool;

// The one folder walker of Brimstack. It reads folders through descriptors
// (openat + getdents64 + fstatat relative to the folder), never follows a link
// below a root, and splits the tree into folder jobs for about one thread per
// core: each walks the folders it finds itself and passes some on when another
// runs out. The visitor sees every entry once, without a
// QFileInfo or a QString being built for it, and may be called from several
// threads at once: keep per-thread sums in a `DirWalk::PerWorker` indexed by
// `entry.worker`, or lock what you share.
//
// The calling thread walks, and hands folders to helpers on `Options::pool` (the
// app's walks pool, handed to the scanner by its model). A walk given no pool runs
// on the calling thread alone, as with `threads = 1`. The walk never waits for the
// pool as a whole: helpers that have not started when the walk is done are taken
// back, so a walk ends even when every thread of the pool is busy elsewhere.
//
// Usage (every scanner copies this pattern):
//
//     DirWalk::Options options;
//     options.stop = stopToken;                 // from the job runner
//     options.pool = &walks;                    // the model's `pools.walks()`
//     DirWalk::PerWorker<qint64> bytes(options);
//     DirWalk::walk(root, [&](const DirWalk::Entry& entry) {
//         if (entry.isFolder() && entry.name() == "node_modules")
//             return DirWalk::Visit::skip;      // the folder is not entered
//         if (entry.isFile())
//             bytes[entry.worker] += entry.allocated;
//         return DirWalk::Visit::enter;
//     }, options);
//     const qint64 total = bytes.sum();
//
// For the on-disk size of one tree call `DirWalk::allocatedSize(path)`; to size
// every entry of one level at once (space map, junk scan) call
// `DirWalk::allocatedSizes(paths, pool)`: one walk over all of them;
// `Options::rootDone` tells when each of them is complete.
namespace DirWalk {

enum class Type : std::uint8_t { file, folder, link, other };

// What the visitor answers; `skip` keeps the walk out of a folder (it has no
// meaning for other entries).
enum class Visit : std::uint8_t { enter, skip };

// One entry, valid only during the visit.
struct Entry
{
    const char* rawName = "";       // the name as the system stores it (NUL-terminated)
    const QByteArray* parent = nullptr; // path of the folder holding it ("" for "/")
    int parentFd = -1;              // that folder's descriptor (-1 for a root)
    int root = 0;                   // index of the root it lies under
    int depth = 0;                  // 0 for a root itself, 1 for its entries, …
    int worker = 0;                 // the calling worker, below `workerCount()`
    Type type = Type::other;
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t links = 0;
    qint64 size = 0;      // length in bytes (st_size)
    qint64 allocated = 0; // bytes its blocks take on disk (st_blocks * 512)
    timespec modified {}; // content modification time

    bool isFile() const { return type == Type::file; }
    bool isFolder() const { return type == Type::folder; }
    bool isLink() const { return type == Type::link; }

    // The name's bytes (no copy).
    QByteArrayView name() const { return QByteArrayView(rawName); }
    QString fileName() const;
    QByteArray nativePath() const;
    QString path() const;
    QDateTime modifiedDate() const;
};

struct Options
{
    // Folders on another mount than their root are not entered (they are visited):
    // another file system, or a bind mount of the same one, told apart as the space
    // map's levels tell them (FolderEntries::isOtherMount).
    bool oneFileSystem = false;
    // A root that is a link to a folder is walked; links below a root never are.
    bool followRootLink = false;
    // Names that do not decode back to the same bytes (invalid UTF-8) are neither
    // visited nor entered: their text would name another file or none.
    bool faithfulNamesOnly = true;
    // Workers walking at once: 0 for about one per core; 1 walks on the calling
    // thread alone, depth first in listing order.
    int threads = 0;
    // Where the workers beside the calling thread run; none walks as `threads = 1`.
    QThreadPool* pool = nullptr;
    std::stop_token stop;
    // Called with a root's index once everything below it has been visited (a root
    // that is no folder, is not entered or is missing: right after its turn), from
    // whichever thread finished it, before the walk returns. Roots left unfinished by
    // the stop token are never reported.
    std::function<void(int root)> rootDone;
};

struct Summary
{
    qint64 visited = 0;    // entries the visitor saw, roots included
    qint64 unreadable = 0; // folders that could not be opened or read
    bool stopped = false;  // the stop token ended the walk early
};

using Visitor = std::function<Visit(const Entry&)>;

// Visits each root (as an entry of depth 0) and, when it is a folder the visitor
// enters, everything below it. A root that does not exist is not visited.
// Blocking; the calling thread takes part in the walk. Safe to call from any
// thread, also from inside another walk's visitor.
Summary walk(const QStringList& roots, const Visitor& visitor, const Options& options = {});
Summary walk(const QString& root, const Visitor& visitor, const Options& options = {});
// The same for roots given as the system's bytes (clean paths), which may hold
// names that are no valid text: a QString cannot name those files.
Summary walkNative(const QList<QByteArray>& roots, const Visitor& visitor, const Options& options = {});

// An upper bound of `Entry::worker` + 1 for a walk with these options.
int workerCount(const Options& options = {});

// Bytes the regular files of a tree take on disk (a file: its own), links never
// followed and counting nothing, a hard-linked file once per link met. 0 when
// nothing is there. Walked with helpers on `pool` when given (see `Options::pool`).
qint64 allocatedSize(const QString& path, QThreadPool* pool = nullptr, std::stop_token stop = {});

// `allocatedSize` of each path, measured together in one walk. When given,
// `measured(i)` is called once path i is complete (see `Options::rootDone`).
QList<qint64> allocatedSizes(const QStringList& paths, QThreadPool* pool, std::stop_token stop = {},
                             const std::function<void(int)>& measured = {});

// One value per worker, padded apart so that workers never share a cache line.
template<class T>
class PerWorker
{
public:
    explicit PerWorker(const Options& options = {}, const T& initial = T())
        : m_slots(std::size_t(workerCount(options)), Slot{initial})
    {
    }

    T& operator[](int worker) { return m_slots[std::size_t(worker)].value; }

    // Calls `f(value)` for every worker's value.
    template<class F>
    void forEach(F&& f) const
    {
        for (const Slot& slot : m_slots)
            f(slot.value);
    }

    T sum() const
    {
        T total{};
        forEach([&](const T& value) { total += value; });
        return total;
    }

private:
    struct alignas(64) Slot
    {
        T value;
    };
    std::vector<Slot> m_slots;
};

} // namespace DirWalk
