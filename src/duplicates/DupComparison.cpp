#include "duplicates/DupComparison.h"

#include "duplicates/DupGrouping.h"
#include "util/Threads.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

namespace DupComparison {

namespace {

// Quick digests wait behind full ones: the workers finish the sizes they have begun.
enum class Priority { quick, full };

// A few files of one quick digest are compared side by side (one task); more get
// a full digest each, on as many tasks.
template<typename T>
bool readsSideBySide(const QList<T>& files)
{
    return files.size() <= DupHasher::maxSideBySide;
}

// Whether every file of `bucket` is a name of one inode (hard links): their
// contents are the same without reading them.
bool namesOneFile(const QList<DupEntry>& files, const QList<qsizetype>& bucket)
{
    const DupEntry& first = files.at(bucket.first());
    return std::all_of(bucket.begin(), bucket.end(), [&](qsizetype f) {
        return files.at(f).device == first.device && files.at(f).inode == first.inode;
    });
}

QList<qsizetype> allOf(const QList<DupEntry>& files)
{
    QList<qsizetype> positions(files.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    return positions;
}

// What the tasks of one size share. Several pool threads use it at once, so a
// list they all read is never reached through a non-const accessor (a copy-on-write
// list would detach under the other readers), and what they write are slots of
// plain vectors, one per file or bucket, each written by one task alone.
struct Candidate
{
    explicit Candidate(const QList<DupEntry>& sameSize)
        : files(sameSize)
        , quick(std::size_t(sameSize.size()))
        , tail(std::size_t(sameSize.size()))
        , full(std::size_t(sameSize.size()))
        , sameFileAs(std::size_t(sameSize.size()), -1)
        , quickLeft(sameSize.size())
    {
    }

    const QList<DupEntry> files;
    std::vector<DupHasher::Quick> quick;
    std::vector<std::optional<QByteArray>> tail; // of the files in quick buckets too large to read side by side
    std::vector<std::optional<QByteArray>> full;
    // For another name of a file earlier in its bucket (a hard link), that file:
    // one inode is digested once. -1 for the others.
    std::vector<qsizetype> sameFileAs;
    // Set before the tasks that read it start, never changed while they run.
    QList<QList<qsizetype>> quickBuckets;
    std::vector<QList<DupHasher::SameSet>> sideBySide; // per quick bucket read side by side
    std::atomic<qsizetype> quickLeft;
    std::atomic<qsizetype> tailLeft = 0;
    std::atomic<qsizetype> fullLeft = 0;
    QList<DupGroup> groups;
};

class Comparison
{
public:
    Comparison(const QList<QList<DupEntry>>& sizes, const DupHasher& hasher, int threads,
               const std::function<void(const QString&)>& progress, std::stop_token stop)
        : m_hasher(hasher)
        , m_progress(progress)
        , m_stop(std::move(stop))
        , m_threads(threads > 0 ? threads : QThread::idealThreadCount())
    {
        for (const QList<DupEntry>& sameSize : sizes)
            m_candidates.emplace_back(sameSize);
    }

    // The calling thread works through the tasks, with helpers on `pool` when given.
    QList<DupGroup> run(QThreadPool* pool)
    {
        for (std::size_t c = 0; c < m_candidates.size(); ++c) {
            Candidate& candidate = m_candidates[c];
            if (readsSideBySide(candidate.files)) {
                // So few files need no quick digests: they are compared side by side at once.
                candidate.quickBuckets = {allOf(candidate.files)};
                candidate.sideBySide.resize(1);
                candidate.fullLeft = 1;
                push(Priority::quick, [this, c] { sideBySideTask(c, 0); });
                continue;
            }
            for (qsizetype f = 0; f < candidate.files.size(); ++f)
                push(Priority::quick, [this, c, f] { quickTask(c, f); });
        }
        if (pool)
            runOnThreads(*pool, m_threads, [this] { work(); });
        else
            work();
        QList<DupGroup> groups;
        for (Candidate& candidate : m_candidates)
            groups += std::move(candidate.groups);
        return groups;
    }

private:
    using Task = std::function<void()>;

    void push(Priority priority, Task task)
    {
        const std::lock_guard lock(m_tasksMutex);
        (priority == Priority::full ? m_fullTasks : m_quickTasks).push_back(std::move(task));
        m_tasksChanged.notify_one();
    }

    // Takes tasks until none is waiting and none is running (a running one may
    // still push more).
    void work()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_tasksMutex);
                m_tasksChanged.wait(lock, [this] {
                    return !m_fullTasks.empty() || !m_quickTasks.empty() || m_runningTasks == 0;
                });
                if (m_fullTasks.empty() && m_quickTasks.empty()) {
                    m_tasksChanged.notify_all();
                    return;
                }
                std::deque<Task>& tasks = m_fullTasks.empty() ? m_quickTasks : m_fullTasks;
                task = std::move(tasks.front());
                tasks.pop_front();
                ++m_runningTasks;
            }
            task();
            const std::lock_guard lock(m_tasksMutex);
            if (--m_runningTasks == 0)
                m_tasksChanged.notify_all();
        }
    }

    void quickTask(std::size_t c, qsizetype f)
    {
        Candidate& candidate = m_candidates[c];
        if (!m_stop.stop_requested()) {
            announce(c);
            candidate.quick[std::size_t(f)] = m_hasher.quick(candidate.files.at(f).path);
        }
        if (--candidate.quickLeft == 0)
            quickDone(c);
    }

    // A bucket compared in one task: a few files side by side, or names of one file.
    static bool inOneTask(const Candidate& candidate, const QList<qsizetype>& bucket)
    {
        return readsSideBySide(bucket) || namesOneFile(candidate.files, bucket);
    }

    void quickDone(std::size_t c)
    {
        Candidate& candidate = m_candidates[c];
        QList<std::optional<QByteArray>> keys;
        keys.reserve(candidate.quick.size());
        for (DupHasher::Quick& quick : candidate.quick) {
            keys.append(quick.key);
            quick.key.reset();
        }
        candidate.quickBuckets = DupGrouping::matching(keys);
        releaseHeadsOutside(candidate);
        if (m_stop.stop_requested())
            return;
        const QList<qsizetype> tailed = filesToTail(candidate);
        if (tailed.isEmpty()) {
            compareBuckets(c);
            return;
        }
        candidate.tailLeft = tailed.size();
        for (const qsizetype f : tailed)
            push(Priority::full, [this, c, f] { tailTask(c, f); });
    }

    // The files of the quick buckets too large to read side by side, when their
    // tails are worth reading first.
    static QList<qsizetype> filesToTail(const Candidate& candidate)
    {
        QList<qsizetype> files;
        if (candidate.files.first().size <= DupHasher::tailPays)
            return files;
        for (const QList<qsizetype>& bucket : candidate.quickBuckets) {
            if (!inOneTask(candidate, bucket))
                files += bucket;
        }
        return files;
    }

    void tailTask(std::size_t c, qsizetype f)
    {
        Candidate& candidate = m_candidates[c];
        const DupEntry& file = candidate.files.at(f);
        if (!m_stop.stop_requested())
            candidate.tail[std::size_t(f)] = m_hasher.tail(file.path, file.size);
        if (--candidate.tailLeft == 0)
            tailDone(c);
    }

    // Each quick bucket that had its tails read splits by them.
    void tailDone(std::size_t c)
    {
        Candidate& candidate = m_candidates[c];
        QList<QList<qsizetype>> buckets;
        for (const QList<qsizetype>& bucket : std::as_const(candidate.quickBuckets)) {
            if (inOneTask(candidate, bucket)) {
                buckets.append(bucket);
                continue;
            }
            QList<std::optional<QByteArray>> keys;
            for (const qsizetype f : bucket)
                keys.append(std::exchange(candidate.tail[std::size_t(f)], std::nullopt));
            for (const QList<qsizetype>& match : DupGrouping::matching(keys)) {
                QList<qsizetype> files;
                for (const qsizetype m : match)
                    files.append(bucket.at(m));
                buckets.append(files);
            }
        }
        candidate.quickBuckets = std::move(buckets);
        releaseHeadsOutside(candidate);
        if (!m_stop.stop_requested())
            compareBuckets(c);
    }

    // Each bucket is compared in full: a few files side by side, more with a full digest each.
    void compareBuckets(std::size_t c)
    {
        Candidate& candidate = m_candidates[c];
        candidate.sideBySide.resize(std::size_t(candidate.quickBuckets.size()));
        qsizetype tasks = 0;
        for (const QList<qsizetype>& bucket : std::as_const(candidate.quickBuckets))
            tasks += inOneTask(candidate, bucket) ? 1 : markOtherNames(candidate, bucket);
        if (tasks == 0)
            return;
        candidate.fullLeft = tasks;
        for (qsizetype b = 0; b < candidate.quickBuckets.size(); ++b) {
            const QList<qsizetype>& bucket = candidate.quickBuckets.at(b);
            if (inOneTask(candidate, bucket)) {
                push(Priority::full, [this, c, b] { sideBySideTask(c, b); });
                continue;
            }
            for (const qsizetype f : bucket) {
                if (candidate.sameFileAs[std::size_t(f)] < 0)
                    push(Priority::full, [this, c, f] { fullTask(c, f); });
            }
        }
    }

    // Marks the files of `bucket` that are other names of a file before them in
    // it: how many files are left to digest.
    static qsizetype markOtherNames(Candidate& candidate, const QList<qsizetype>& bucket)
    {
        std::map<std::pair<quint64, quint64>, qsizetype> firstName;
        for (const qsizetype f : bucket) {
            const DupEntry& file = candidate.files.at(f);
            const auto [first, added] = firstName.try_emplace({file.device, file.inode}, f);
            if (!added) {
                candidate.sameFileAs[std::size_t(f)] = first->second;
                candidate.quick[std::size_t(f)].head.reset();
            }
        }
        return qsizetype(firstName.size());
    }

    void sideBySideTask(std::size_t c, qsizetype b)
    {
        Candidate& candidate = m_candidates[c];
        const QList<qsizetype>& bucket = candidate.quickBuckets.at(b);
        if (!m_stop.stop_requested()) {
            announce(c);
            candidate.sideBySide[std::size_t(b)] = namesOneFile(candidate.files, bucket)
                ? namesOfOneFile(candidate, bucket)
                : m_hasher.sameSets(pathsOf(candidate, bucket), candidate.files.at(bucket.first()).size);
        }
        for (const qsizetype f : bucket)
            candidate.quick[std::size_t(f)].head.reset();
        if (--candidate.fullLeft == 0)
            fullDone(candidate);
    }

    static QStringList pathsOf(const Candidate& candidate, const QList<qsizetype>& bucket)
    {
        QStringList paths;
        for (const qsizetype f : bucket)
            paths.append(candidate.files.at(f).path);
        return paths;
    }

    // Names of one file hold the same bytes: those found readable (their first
    // page) are one set, without reading the file through. The set has no digest,
    // so a removal that finds the kept name changed since refuses.
    QList<DupHasher::SameSet> namesOfOneFile(const Candidate& candidate, const QList<qsizetype>& bucket) const
    {
        QList<qsizetype> readable;
        for (qsizetype m = 0; m < bucket.size(); ++m) {
            if (m_hasher.quick(candidate.files.at(bucket.at(m)).path).key)
                readable.append(m);
        }
        if (readable.size() < 2)
            return {};
        return {{readable, QByteArray()}};
    }

    void fullTask(std::size_t c, qsizetype f)
    {
        Candidate& candidate = m_candidates[c];
        const DupEntry& file = candidate.files.at(f);
        DupHasher::Quick& quick = candidate.quick[std::size_t(f)];
        if (!m_stop.stop_requested())
            candidate.full[std::size_t(f)] = m_hasher.full(file.path, file.size, &quick);
        quick.head.reset();
        if (--candidate.fullLeft == 0)
            fullDone(candidate);
    }

    void fullDone(Candidate& candidate)
    {
        if (m_stop.stop_requested())
            return;
        for (qsizetype b = 0; b < candidate.quickBuckets.size(); ++b) {
            const QList<qsizetype>& bucket = candidate.quickBuckets.at(b);
            const QList<DupHasher::SameSet> sets =
                inOneTask(candidate, bucket) ? candidate.sideBySide[std::size_t(b)] : byFullDigest(candidate, bucket);
            for (const DupHasher::SameSet& set : sets) {
                QList<DupEntry> copies;
                for (const qsizetype m : set.files)
                    copies.append(candidate.files.at(bucket.at(m)));
                candidate.groups.append(DupGrouping::makeGroup(copies, set.digest));
            }
        }
    }

    static QList<DupHasher::SameSet> byFullDigest(const Candidate& candidate, const QList<qsizetype>& bucket)
    {
        QList<std::optional<QByteArray>> keys;
        for (const qsizetype f : bucket) {
            const qsizetype digested = candidate.sameFileAs[std::size_t(f)];
            keys.append(candidate.full[std::size_t(digested < 0 ? f : digested)]);
        }
        QList<DupHasher::SameSet> sets;
        for (const QList<qsizetype>& match : DupGrouping::matching(keys))
            sets.append({match, *keys[match.first()]});
        return sets;
    }

    static void releaseHeadsOutside(Candidate& candidate)
    {
        std::vector<bool> needed(candidate.quick.size(), false);
        for (const QList<qsizetype>& bucket : std::as_const(candidate.quickBuckets)) {
            for (const qsizetype f : bucket)
                needed[std::size_t(f)] = true;
        }
        for (std::size_t f = 0; f < needed.size(); ++f) {
            if (!needed[f])
                candidate.quick[f].head.reset();
        }
    }

    // Sends "Comparing group i of n" for every candidate up to `c` not yet announced,
    // so the texts go out in order whichever worker gets there first.
    void announce(std::size_t c)
    {
        if (m_announced.load(std::memory_order_relaxed) > c)
            return;
        const std::lock_guard lock(m_announceMutex);
        const std::size_t total = m_candidates.size();
        while (m_announced <= c) {
            const std::size_t number = m_announced.load() + 1;
            m_progress(QStringLiteral("Comparing group %1 of %2").arg(number).arg(total));
            ++m_announced;
        }
    }

    std::deque<Candidate> m_candidates;
    const DupHasher& m_hasher;
    const std::function<void(const QString&)>& m_progress;
    std::stop_token m_stop;
    std::mutex m_announceMutex;
    std::atomic<std::size_t> m_announced = 0;
    const int m_threads;
    std::mutex m_tasksMutex;
    std::condition_variable m_tasksChanged;
    std::deque<Task> m_fullTasks;
    std::deque<Task> m_quickTasks;
    int m_runningTasks = 0;
};

} // namespace

QList<DupGroup> run(const QList<QList<DupEntry>>& candidates, const DupHasher& hasher, QThreadPool* pool,
                    int threads, const std::function<void(const QString&)>& progress, std::stop_token stop)
{
    Comparison comparison(candidates, hasher, threads, progress, std::move(stop));
    return comparison.run(pool);
}

} // namespace DupComparison
