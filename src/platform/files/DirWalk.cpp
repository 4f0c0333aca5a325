#include "platform/files/DirWalk.h"

#include "platform/files/FileNames.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/HelperTasks.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <mutex>
#include <shared_mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// How the walk stays safe and bounded:
// - A folder is opened relative to its parent's descriptor with O_NOFOLLOW and
//   O_DIRECTORY, and entries are read with fstatat(AT_SYMLINK_NOFOLLOW): a link
//   below a root is never followed, whatever is swapped in while the walk runs.
// - A folder's descriptor stays open while jobs for its subfolders wait. Past a
//   budget (a quarter of the descriptor limit, shared by every walk), a folder
//   closes its descriptor once listed; its subfolders are then reached step by
//   step from the nearest open ancestor (each step O_NOFOLLOW again) and must be
//   the very folder that was listed (same device and inode).
// - When the process runs out of descriptors (EMFILE), every walk closes folders
//   as soon as they are listed and the open is retried for a while before the
//   folder counts as unreadable.
namespace DirWalk {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr std::size_t kListingBuffer = 64 * 1024;
constexpr int kOpenRetries = 200;

std::atomic<int> g_openFolders{0};
std::atomic<bool> g_descriptorsShort{false};

int descriptorBudget()
{
    static const int budget = [] {
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return 256;
        return int(std::clamp<rlim_t>(limit.rlim_cur / 4, 16, 4096));
    }();
    return budget;
}

int openFolder(int dirFd, const char* name, int flags = kDirFlags)
{
    const int fd = ::openat(dirFd, name, flags);
    if (fd >= 0)
        g_openFolders.fetch_add(1, std::memory_order_relaxed);
    return fd;
}

void closeFolder(int fd)
{
    if (fd < 0)
        return;
    ::close(fd);
    g_openFolders.fetch_sub(1, std::memory_order_relaxed);
}

Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Type::file;
    if (S_ISDIR(mode))
        return Type::folder;
    if (S_ISLNK(mode))
        return Type::link;
    return Type::other;
}

void fill(Entry& entry, const struct stat& st)
{
    entry.type = typeOf(st.st_mode);
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.links = st.st_nlink;
    entry.size = st.st_size;
    entry.allocated = qint64(st.st_blocks) * 512;
    entry.modified = st.st_mtim;
}

struct stat statOf(const struct statx& x)
{
    struct stat st {};
    st.st_mode = x.stx_mode;
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_nlink = x.stx_nlink;
    st.st_size = off_t(x.stx_size);
    st.st_blocks = blkcnt_t(x.stx_blocks);
    st.st_mtim = {x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec};
    return st;
}

// Reads the entry `name` of the folder open at `dirFd`, links not followed. With
// `mount` (walks that keep to one mount), its mount as well, in the same call.
bool readEntry(int dirFd, const char* name, struct stat& st, struct statx* mount)
{
    if (!mount)
        return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID, mount) != 0)
        return false;
    st = statOf(*mount);
    return true;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder being listed or waiting for its subfolders to be listed. Its
// descriptor is used under a shared lock and closed under an exclusive one, so
// that a walk short of descriptors can close it while subfolders still wait.
struct Folder
{
    std::shared_ptr<Folder> parent; // null for a root
    QByteArray name;                // a root: its whole path
    QByteArray path;                // "" for "/", so that children read "/name"
    std::shared_mutex mutex;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;

    ~Folder() { closeFolder(fd); }

    // Opens `child` relative to this folder; -1 (errno ENOTCONN) when this
    // folder's descriptor is closed.
    int openChild(const char* child)
    {
        std::shared_lock lock(mutex);
        if (fd < 0) {
            errno = ENOTCONN;
            return -1;
        }
        return openFolder(fd, child);
    }

    void closeDescriptor()
    {
        std::unique_lock lock(mutex);
        closeFolder(fd);
        fd = -1;
    }
};

// A folder to list: its parent (null for a root), name and identity.
struct Job
{
    std::shared_ptr<Folder> parent;
    QByteArray name;
    int root = 0;
    int depth = 0; // of the folder's entries
    dev_t device = 0;
    ino_t inode = 0;
};

// Opens `job`'s folder from the nearest ancestor whose descriptor is open, one
// component at a time, and checks that it is the folder that was listed.
int reopenThroughAncestors(const Job& job)
{
    std::vector<const QByteArray*> names{&job.name};
    Folder* open = job.parent.get();
    int fd = -1;
    while (open) {
        fd = open->openChild(names.back()->constData());
        if (fd >= 0 || errno != ENOTCONN)
            break;
        names.push_back(&open->name);
        open = open->parent.get();
    }
    if (fd < 0)
        return -1;
    names.pop_back();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const int next = openFolder(fd, (*it)->constData());
        closeFolder(fd);
        if (next < 0)
            return -1;
        fd = next;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != job.device || st.st_ino != job.inode) {
        closeFolder(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

int openJob(const Job& job, bool followRootLink)
{
    if (!job.parent)
        return openFolder(AT_FDCWD, job.name.constData(), followRootLink ? kDirFlags & ~O_NOFOLLOW : kDirFlags);
    const int fd = job.parent->openChild(job.name.constData());
    if (fd >= 0 || errno != ENOTCONN)
        return fd;
    return reopenThroughAncestors(job);
}

// Out of descriptors: the folders above `job` (its root aside) give theirs back;
// their subfolders are then reached from the root.
void releaseAncestors(const Job& job)
{
    for (Folder* folder = job.parent.get(); folder && folder->parent; folder = folder->parent.get())
        folder->closeDescriptor();
}

class Walk
{
public:
    Walk(const Visitor& visitor, const Options& options, qsizetype roots)
        : m_visitor(visitor)
        , m_options(options)
        , m_maxWorkers(workerCount(options))
        , m_openJobs(std::make_unique<std::atomic<int>[]>(std::size_t(roots)))
        , m_rootMounts(std::size_t(roots))
    {
        if (options.pool) {
            m_helpers.emplace(*options.pool);
            m_uncalledHelpers.store(m_maxWorkers - 1, std::memory_order_relaxed);
        }
    }

    // Before the workers start: `job` is the first folder of its root, on `mount`.
    void push(Job job, const struct statx& mount)
    {
        m_openJobs[std::size_t(job.root)].store(1, std::memory_order_relaxed);
        m_rootMounts[std::size_t(job.root)] = mount;
        m_stack.push_back(std::move(job));
    }
    bool hasWork() const { return !m_stack.empty(); }
    Summary summary() const { return {m_visited.load(), m_unreadable.load(), m_stopped.load()}; }

    void countVisit() { m_visited.fetch_add(1, std::memory_order_relaxed); }

    // Takes jobs until none is left and no worker is busy. A worker walks the
    // folders it finds itself, depth first, and gives the shared stack some of
    // them only while another worker waits or a helper is still to be called: most
    // folders never pass through the lock.
    void work(int worker)
    {
        std::vector<char> buffer(kListingBuffer);
        std::vector<Job> found;
        std::vector<Job> own;
        bool busy = false;
        while (std::optional<Job> job = takeJob(own, busy)) {
            list(*job, worker, buffer, found);
            finishJob(job->root, found, own);
        }
    }

    // After the calling thread's `work`: no helper is left on the pool.
    void finishHelpers()
    {
        if (m_helpers)
            m_helpers->finish();
    }

    // A pool thread joins as the next worker; -1 when the walk needs no more.
    int join()
    {
        std::lock_guard lock(m_mutex);
        if (m_finished || m_nextWorker >= m_maxWorkers)
            return -1;
        return m_nextWorker++;
    }

private:
    // The next job: the worker's own, else one from the shared stack, waiting while
    // other workers are busy and may still share. A worker holding jobs counts as
    // busy; nothing once no job is left anywhere.
    std::optional<Job> takeJob(std::vector<Job>& own, bool& busy)
    {
        if (!own.empty()) {
            Job job = std::move(own.back());
            own.pop_back();
            return job;
        }
        std::optional<Job> job;
        int helpers = 0;
        {
            std::unique_lock lock(m_mutex);
            if (busy) {
                busy = false;
                --m_busy;
            }
            while (!m_finished && m_stack.empty() && m_busy > 0) {
                m_waiting.fetch_add(1, std::memory_order_relaxed);
                m_wake.wait(lock);
                m_waiting.fetch_sub(1, std::memory_order_relaxed);
            }
            if (m_finished || m_stack.empty()) {
                m_finished = true;
                m_wake.notify_all();
                return std::nullopt;
            }
            job = std::move(m_stack.back());
            m_stack.pop_back();
            busy = true;
            ++m_busy;
            helpers = helpersToCall();
        }
        callHelpers(helpers);
        return job;
    }

    // The worker still holds the job it listed, so it is busy: the walk cannot return
    // (and its caller's state go) while a root is reported.
    void finishJob(int root, std::vector<Job>& found, std::vector<Job>& own)
    {
        if (m_options.stop.stop_requested()) {
            m_stopped = true;
            found.clear();
            own.clear();
            std::lock_guard lock(m_mutex);
            m_stack.clear();
            return;
        }
        if (m_options.rootDone) {
            const int change = int(found.size()) - 1;
            if (m_openJobs[std::size_t(root)].fetch_add(change, std::memory_order_acq_rel) + change == 0)
                m_options.rootDone(root);
        }
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            own.push_back(std::move(*it));
        found.clear();
        if (own.size() > 1 && wantsWork())
            share(own);
    }

    // Another worker waits, or a helper could still be called.
    bool wantsWork() const
    {
        return m_waiting.load(std::memory_order_relaxed) > 0 || m_uncalledHelpers.load(std::memory_order_relaxed) > 0;
    }

    // Moves the older half of the worker's jobs (the shallowest folders, the
    // largest trees) to the shared stack.
    void share(std::vector<Job>& own)
    {
        const auto given = std::ptrdiff_t(own.size() / 2);
        int helpers = 0;
        {
            std::lock_guard lock(m_mutex);
            m_stack.insert(m_stack.end(), std::make_move_iterator(own.begin()),
                           std::make_move_iterator(own.begin() + given));
            helpers = helpersToCall();
            if (m_waiting.load(std::memory_order_relaxed) > 0)
                m_wake.notify_all();
        }
        own.erase(own.begin(), own.begin() + given);
        callHelpers(helpers);
    }

    // Under the mutex: one helper for each shared job, while the worker count allows.
    int helpersToCall()
    {
        const int helpers = std::min(m_uncalledHelpers.load(std::memory_order_relaxed), int(m_stack.size()));
        m_uncalledHelpers.fetch_sub(helpers, std::memory_order_relaxed);
        return helpers;
    }

    // Outside the mutex: starting a pool thread can take a while.
    void callHelpers(int helpers)
    {
        for (int i = 0; i < helpers; ++i)
            m_helpers->start([this] {
                const int worker = join();
                if (worker > 0)
                    work(worker);
            });
    }

    int openWithRetries(const Job& job)
    {
        for (int attempt = 0;; ++attempt) {
            const int fd = openJob(job, m_options.followRootLink);
            if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || attempt == kOpenRetries)
                return fd;
            g_descriptorsShort.store(true, std::memory_order_relaxed);
            releaseAncestors(job);
            if (attempt > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void list(const Job& job, int worker, std::vector<char>& buffer, std::vector<Job>& found)
    {
        if (m_options.stop.stop_requested())
            return;
        const int fd = openWithRetries(job);
        if (fd < 0) {
            m_unreadable.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        auto folder = std::make_shared<Folder>();
        folder->parent = job.parent;
        folder->name = job.name;
        folder->path = job.parent ? job.parent->path + '/' + job.name
                                  : (job.name == "/" ? QByteArray() : job.name);
        folder->fd = fd;
        folder->device = job.device;
        folder->inode = job.inode;

        Entry entry;
        entry.parent = &folder->path;
        entry.parentFd = fd;
        entry.root = job.root;
        entry.depth = job.depth;
        entry.worker = worker;
        qint64 visited = 0;
        for (;;) {
            const long read = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            if (read <= 0) {
                if (read < 0)
                    m_unreadable.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            if (!visitListing(buffer.data(), std::size_t(read), job, entry, folder, found, visited))
                break;
        }
        m_visited.fetch_add(visited, std::memory_order_relaxed);
        // A root keeps its descriptor: every reopen below it starts there.
        if (job.parent && (g_descriptorsShort.load(std::memory_order_relaxed)
                           || g_openFolders.load(std::memory_order_relaxed) > descriptorBudget()))
            folder->closeDescriptor();
    }

    // Visits the entries of one getdents64 chunk; false once the walk is stopped.
    bool visitListing(const char* data, std::size_t length, const Job& job, Entry& entry,
                      const std::shared_ptr<Folder>& folder, std::vector<Job>& found, qint64& visited)
    {
        struct RawEntry
        {
            std::uint64_t inode;
            std::int64_t offset;
            unsigned short length;
            unsigned char type;
            char name[1];
        };
        for (std::size_t at = 0; at < length;) {
            const auto* raw = reinterpret_cast<const RawEntry*>(data + at);
            at += raw->length;
            const char* name = raw->name;
            if (isDotOrDotDot(name))
                continue;
            if (m_options.stop.stop_requested())
                return false;
            if (m_options.faithfulNamesOnly && !FileNames::isFaithful(QByteArrayView(name)))
                continue;
            struct stat st;
            struct statx mount;
            if (!readEntry(entry.parentFd, name, st, m_options.oneFileSystem ? &mount : nullptr))
                continue;
            entry.rawName = name;
            fill(entry, st);
            ++visited;
            if (m_visitor(entry) == Visit::enter && entry.isFolder()
                && !(m_options.oneFileSystem
                     && FolderEntries::isOtherMount(m_rootMounts[std::size_t(job.root)], mount))) {
                found.push_back(Job{folder, QByteArray(name), job.root, job.depth + 1, st.st_dev, st.st_ino});
            }
        }
        return true;
    }

    const Visitor& m_visitor;
    const Options m_options;
    const int m_maxWorkers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job> m_stack; // jobs any worker may take
    std::unique_ptr<std::atomic<int>[]> m_openJobs; // per root: its folders listed or waiting to be
    std::vector<struct statx> m_rootMounts; // per root, for walks that keep to one mount
    int m_busy = 0; // workers holding jobs
    int m_nextWorker = 1;
    bool m_finished = false;
    // Written under the mutex, read without it by workers deciding whether to share.
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_uncalledHelpers{0};
    std::atomic<qint64> m_visited{0};
    std::atomic<qint64> m_unreadable{0};
    std::atomic<bool> m_stopped{false};
    std::optional<HelperTasks> m_helpers; // only with a pool, whose workers then number above 1
};

// Visits one root as an entry of depth 0; the job for its folder when entered.
// A root's path as the system's bytes: cleaned; empty when it names no file.
QByteArray nativeRoot(const QString& root)
{
    if (root.isEmpty() || root.contains(QChar(u'\0')))
        return {};
    return QFile::encodeName(QDir::cleanPath(root));
}

// The mount a walk that keeps to one mount compares folders with: the root's (or
// its link's target's, when `followed`); its device alone when statx fails.
struct statx rootMount(const QByteArray& native, bool followed, const struct stat& st)
{
    struct statx mount {};
    const int flags = AT_NO_AUTOMOUNT | (followed ? 0 : AT_SYMLINK_NOFOLLOW);
    if (::statx(AT_FDCWD, native.constData(), flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &mount) != 0) {
        mount = {};
        mount.stx_dev_major = major(st.st_dev);
        mount.stx_dev_minor = minor(st.st_dev);
    }
    return mount;
}

struct RootJob
{
    Job job;
    struct statx mount;
};

std::optional<RootJob> visitRoot(const QByteArray& native, int index, const Visitor& visitor, const Options& options,
                                 Walk& walk)
{
    if (native.isEmpty() || native.contains('\0'))
        return std::nullopt;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return std::nullopt;
    bool followed = false;
    if (S_ISLNK(st.st_mode) && options.followRootLink) {
        struct stat target;
        if (::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode)) {
            st = target;
            followed = true;
        }
    }
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray parent = slash <= 0 ? QByteArray() : native.left(slash);
    const QByteArray name = native == "/" ? QByteArray() : native.mid(slash + 1);
    Entry entry;
    entry.rawName = name.constData();
    entry.parent = &parent;
    entry.root = index;
    fill(entry, st);
    walk.countVisit();
    if (visitor(entry) != Visit::enter || !entry.isFolder())
        return std::nullopt;
    struct statx mount {};
    if (options.oneFileSystem)
        mount = rootMount(native, followed, st);
    return RootJob{Job{nullptr, native, index, 1, st.st_dev, st.st_ino}, mount};
}

} // namespace

QString Entry::fileName() const
{
    return QFile::decodeName(rawName);
}

QByteArray Entry::nativePath() const
{
    if (!*rawName && parent->isEmpty())
        return QByteArrayLiteral("/");
    return *parent + '/' + rawName;
}

QString Entry::path() const
{
    return QFile::decodeName(nativePath());
}

QDateTime Entry::modifiedDate() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1'000'000);
}

int workerCount(const Options& options)
{
    if (!options.pool)
        return 1;
    return options.threads > 0 ? options.threads : std::max(1, QThread::idealThreadCount());
}

Summary walkNative(const QList<QByteArray>& roots, const Visitor& visitor, const Options& options)
{
    Walk state(visitor, options, roots.size());
    std::vector<RootJob> jobs;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        if (options.stop.stop_requested())
            break;
        if (std::optional<RootJob> job = visitRoot(roots.at(i), int(i), visitor, options, state))
            jobs.push_back(std::move(*job));
        else if (options.rootDone && !options.stop.stop_requested())
            options.rootDone(int(i));
    }
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
        state.push(std::move(it->job), it->mount);
    if (state.hasWork())
        state.work(0);
    state.finishHelpers();
    if (g_openFolders.load(std::memory_order_relaxed) == 0)
        g_descriptorsShort.store(false, std::memory_order_relaxed);
    Summary summary = state.summary();
    summary.stopped = summary.stopped || options.stop.stop_requested();
    return summary;
}

Summary walk(const QStringList& roots, const Visitor& visitor, const Options& options)
{
    QList<QByteArray> natives;
    natives.reserve(roots.size());
    for (const QString& root : roots)
        natives.append(nativeRoot(root));
    return walkNative(natives, visitor, options);
}

Summary walk(const QString& root, const Visitor& visitor, const Options& options)
{
    return walk(QStringList{root}, visitor, options);
}

qint64 allocatedSize(const QString& path, QThreadPool* pool, std::stop_token stop)
{
    return allocatedSizes(QStringList{path}, pool, std::move(stop)).value(0);
}

QList<qint64> allocatedSizes(const QStringList& paths, QThreadPool* pool, std::stop_token stop,
                             const std::function<void(int)>& measured)
{
    Options options;
    options.pool = pool;
    options.stop = std::move(stop);
    options.faithfulNamesOnly = false;
    options.rootDone = measured;
    PerWorker<std::vector<qint64>> sums(options, std::vector<qint64>(std::size_t(paths.size()), 0));
    walk(paths, [&](const Entry& entry) {
        if (entry.isFile())
            sums[entry.worker][std::size_t(entry.root)] += entry.allocated;
        return Visit::enter;
    }, options);
    QList<qint64> totals(paths.size(), 0);
    sums.forEach([&](const std::vector<qint64>& perRoot) {
        for (qsizetype i = 0; i < totals.size(); ++i)
            totals[i] += perRoot[std::size_t(i)];
    });
    return totals;
}

} // namespace DirWalk
