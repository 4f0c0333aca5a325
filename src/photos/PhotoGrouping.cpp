#include "photos/PhotoGrouping.h"

#include "photos/Strictness.h"
#include "imaging/PagePrint.h"
#include "imaging/PhotographedPage.h"
#include "util/Text.h"
#include "util/Threads.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <numeric>
#include <set>
#include <tuple>

namespace PhotoGrouping {

namespace {

// The union-find table: each photo points towards its set's root.
class Sets
{
public:
    explicit Sets(qsizetype n) : m_parent(std::size_t(n)) { std::iota(m_parent.begin(), m_parent.end(), 0); }

    int find(int i)
    {
        while (m_parent[std::size_t(i)] != i) {
            m_parent[std::size_t(i)] = m_parent[std::size_t(m_parent[std::size_t(i)])];
            i = m_parent[std::size_t(i)];
        }
        return i;
    }

    void join(int i, int j)
    {
        const int rootI = find(i);
        const int rootJ = find(j);
        if (rootI != rootJ)
            m_parent[std::size_t(rootJ)] = rootI;
    }

private:
    std::vector<int> m_parent;
};

// The vectors side by side in one array, each padded with zeros to a multiple of
// 8 so that the distance loop runs in whole blocks the compiler vectorises.
class Vectors
{
public:
    static constexpr std::size_t block = 8;

    explicit Vectors(const QList<AnalyzedPhoto>& photos)
    {
        std::size_t longest = 0;
        for (const AnalyzedPhoto& photo : photos)
            longest = std::max(longest, photo.vector.size());
        m_stride = (longest + block - 1) / block * block;
        m_values.assign(m_stride * std::size_t(photos.size()), 0.0f);
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const std::vector<float>& v = photos[i].vector;
            std::copy(v.begin(), v.end(), m_values.begin() + std::ptrdiff_t(m_stride * std::size_t(i)));
            m_lengths.push_back(v.size());
        }
    }

    bool sameLength(qsizetype i, qsizetype j) const { return m_lengths[std::size_t(i)] == m_lengths[std::size_t(j)]; }

    // The squared distance when it is below `limit`, else infinity; stops at the
    // first block that reaches the limit. A distance that is not a number never is.
    float distanceWithin(qsizetype i, qsizetype j, float limit) const
    {
        const float* a = &m_values[m_stride * std::size_t(i)];
        const float* b = &m_values[m_stride * std::size_t(j)];
        float sum = 0;
        for (std::size_t start = 0; start < m_stride; start += block) {
            float part = 0;
            for (std::size_t k = start; k < start + block; ++k) {
                const float d = a[k] - b[k];
                part += d * d;
            }
            sum += part;
            if (!(sum < limit))
                return std::numeric_limits<float>::infinity();
        }
        return sum;
    }

private:
    std::size_t m_stride = 0;
    std::vector<float> m_values;
    std::vector<std::size_t> m_lengths;
};

// How near a pair lies, by the most telling print both photos have, as a share of
// that print's limit: two pictures of pages by their layout prints, two showing a
// page by the pages found in them (the feature print puts every page of a kind
// close to every other, whatever it says), others by their feature vectors.
float nearness(const AnalyzedPhoto& a, const AnalyzedPhoto& b, float vectorsNearness, float pagesApart)
{
    if (!a.page.empty() && !b.page.empty())
        return pagesApart / PagePrint::sameLimit;
    if (!a.paper.empty() && !b.paper.empty())
        return PhotographedPage::apart(a.paper, b.paper) / PhotographedPage::alikeLimit;
    return vectorsNearness;
}

// For each photo showing a page, the photo whose page found lies nearest its own
// within PhotographedPage::alikeLimit, among those it may meet; -1 for none. The
// photos are in order of date.
std::vector<int> nearestPages(const QList<AnalyzedPhoto>& photos, const std::vector<qint64>& seconds, bool windowed,
                              QThreadPool& walks)
{
    std::vector<int> showing;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (!photos[i].paper.empty())
            showing.push_back(int(i));
    }
    std::vector<int> nearest(std::size_t(photos.size()), -1);
    std::atomic<std::size_t> next = 0;
    runOnThreads(walks, std::clamp(int(showing.size() / 256), 1, QThread::idealThreadCount()), [&] {
        for (std::size_t k = next++; k < showing.size(); k = next++) {
            const int i = showing[k];
            // The photos are in order of date: those it may meet lie together.
            auto first = showing.cbegin(), last = showing.cend();
            if (windowed) {
                const qint64 at = seconds[std::size_t(i)];
                first = std::lower_bound(first, last, at - windowSeconds,
                                         [&](int j, qint64 s) { return seconds[std::size_t(j)] < s; });
                last = std::upper_bound(first, last, at + windowSeconds,
                                        [&](qint64 s, int j) { return s < seconds[std::size_t(j)]; });
            }
            float best = PhotographedPage::alikeLimit;
            for (auto at = first; at != last; ++at) {
                const int j = *at;
                if (j == i)
                    continue;
                const float d = PhotographedPage::apart(photos[i].paper, photos[j].paper);
                if (d < best)
                    best = d, nearest[std::size_t(i)] = j;
            }
        }
    });
    return nearest;
}

bool isBetter(const PhotoItem& candidate, const PhotoItem& best)
{
    if (candidate.area() != best.area())
        return candidate.area() > best.area();
    if (candidate.size != best.size)
        return candidate.size > best.size;
    return best.date < candidate.date;
}

QString resolution(const PhotoItem& photo)
{
    if (photo.width <= 0)
        return QStringLiteral("—");
    return QString::number(photo.width) + QStringLiteral("×") + QString::number(photo.height);
}

PhotoGroup makeGroup(const QList<PhotoItem>& members)
{
    const PhotoItem keeper = *pickKeeper(members);
    PhotoGroup group;
    group.id = QUuid::createUuid();
    group.keeper = keeper.url;
    group.items.append(keeper);
    for (const PhotoItem& item : members) {
        if (item.url == keeper.url)
            continue;
        group.items.append(item);
        group.selected.insert(item.url);
    }
    return group;
}

} // namespace

QList<AnalyzedPhoto> withoutSameEntries(const QList<AnalyzedPhoto>& photos)
{
    using Key = std::tuple<quint64, quint64, quint64, quint64, QString>;
    std::set<Key> seen;
    QList<AnalyzedPhoto> kept;
    kept.reserve(photos.size());
    for (const AnalyzedPhoto& photo : photos) {
        const PhotoStamp& s = photo.item.stamp;
        if (s.inode != 0) {
            const Key key{s.device, s.inode, s.parentDevice, s.parentInode, photo.item.url.fileName()};
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        kept.append(photo);
    }
    return kept;
}

QList<AnalyzedPhoto> ordered(const QList<AnalyzedPhoto>& given)
{
    QList<AnalyzedPhoto> photos = withoutSameEntries(given);
    std::sort(photos.begin(), photos.end(), [](const AnalyzedPhoto& a, const AnalyzedPhoto& b) {
        if (a.item.date != b.item.date)
            return a.item.date < b.item.date;
        return a.item.url.path() < b.item.url.path();
    });
    return photos;
}

// The photos are shared out among the cores one at a time, so the long comparisons
// of the first ones do not all fall to one thread; the pairs come back in order.
std::vector<Candidate> candidates(const QList<AnalyzedPhoto>& photos, float threshold, QThreadPool& walks)
{
    const Vectors vectors(photos);
    const qsizetype n = photos.size();
    std::vector<qint64> seconds(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        seconds[std::size_t(i)] = photos[i].item.date.toSecsSinceEpoch();
    const float limit = threshold * threshold;
    const bool windowed = n >= windowFrom;
    // Only the nearest: the pages found are coarse, and all pages of one layout
    // (letters, invoices of one company) lie within the limit of one another.
    const std::vector<int> nearest = threshold >= Strictnesses::threshold(Strictness::normal)
        ? nearestPages(photos, seconds, windowed, walks)
        : std::vector<int>(std::size_t(n), -1);
    std::atomic<qsizetype> next = 0;
    std::mutex gathering;
    std::vector<Candidate> pairs;
    runOnThreads(walks, std::clamp(int(n / 256), 1, QThread::idealThreadCount()), [&] {
        std::vector<Candidate> found;
        for (qsizetype i = next++; i < n; i = next++) {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (windowed && seconds[std::size_t(j)] - seconds[std::size_t(i)] > windowSeconds)
                    break;
                const float apart = vectors.sameLength(i, j) ? vectors.distanceWithin(i, j, limit) : limit;
                const float pagesApart = PagePrint::apart(photos[i].page, photos[j].page);
                if (apart < limit || pagesApart < PagePrint::sameLimit || nearest[std::size_t(i)] == j
                    || nearest[std::size_t(j)] == i)
                    found.push_back({int(i), int(j), nearness(photos[i], photos[j], apart / limit, pagesApart)});
            }
        }
        const std::lock_guard lock(gathering);
        pairs.insert(pairs.end(), found.begin(), found.end());
    });
    std::sort(pairs.begin(), pairs.end(), [](const Candidate& a, const Candidate& b) {
        return std::pair(a.first, a.second) < std::pair(b.first, b.second);
    });
    return pairs;
}

std::vector<Candidate> nearestFew(const std::vector<Candidate>& candidates, qsizetype photos, int nearest)
{
    std::vector<std::vector<const Candidate*>> ofPhoto(static_cast<std::size_t>(photos));
    for (const Candidate& pair : candidates) {
        ofPhoto[std::size_t(pair.first)].push_back(&pair);
        ofPhoto[std::size_t(pair.second)].push_back(&pair);
    }
    std::vector<char> kept(candidates.size(), 0);
    for (std::vector<const Candidate*>& pairs : ofPhoto) {
        const std::size_t few = std::min(pairs.size(), std::size_t(std::max(nearest, 0)));
        // Equally near pairs by their order, so that the choice does not depend on the
        // threads that found them.
        std::partial_sort(pairs.begin(), pairs.begin() + std::ptrdiff_t(few), pairs.end(),
                          [](const Candidate* a, const Candidate* b) {
                              return std::tuple(a->nearness, a->first, a->second)
                                  < std::tuple(b->nearness, b->first, b->second);
                          });
        for (std::size_t k = 0; k < few; ++k)
            kept[std::size_t(pairs[k] - candidates.data())] = 1;
    }
    std::vector<Candidate> few;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (kept[k])
            few.push_back(candidates[k]);
    }
    return few;
}

QList<PhotoGroup> group(const QList<AnalyzedPhoto>& given, float threshold, QThreadPool& walks,
                        const PhotoVerdicts* verdicts, int nearest)
{
    const QList<AnalyzedPhoto> photos = ordered(given);
    if (photos.size() < 2)
        return {};
    const qsizetype n = photos.size();
    Sets sets(n);
    const std::vector<Candidate> proposed = candidates(photos, threshold, walks);
    for (const Candidate& pair : verdicts ? nearestFew(proposed, n, nearest) : proposed) {
        if (!verdicts || verdicts->same(photos[pair.first].item, photos[pair.second].item))
            sets.join(pair.first, pair.second);
    }

    QHash<int, QList<PhotoItem>> members;
    QList<int> roots;
    for (qsizetype i = 0; i < n; ++i) {
        const int root = sets.find(int(i));
        QList<PhotoItem>& set = members[root];
        if (set.isEmpty())
            roots.append(root);
        set.append(photos[i].item);
    }
    QList<PhotoGroup> groups;
    for (const int root : std::as_const(roots)) {
        if (members[root].size() > 1)
            groups.append(makeGroup(members[root]));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PhotoGroup& a, const PhotoGroup& b) { return a.reclaimable() > b.reclaimable(); });
    return groups;
}

std::optional<PhotoItem> pickKeeper(const QList<PhotoItem>& photos)
{
    if (photos.isEmpty())
        return std::nullopt;
    const PhotoItem* best = &photos.first();
    for (const PhotoItem& photo : photos) {
        if (isBetter(photo, *best))
            best = &photo;
    }
    return *best;
}

QString reason(const PhotoItem& photo, const PhotoItem& keeper)
{
    QString clause;
    if (photo.area() < keeper.area())
        clause = QStringLiteral("it has higher resolution (") + resolution(keeper) + QStringLiteral(" vs ")
            + resolution(photo) + QStringLiteral(")");
    else if (photo.size < keeper.size)
        clause = QStringLiteral("it is a larger file (") + formatBytes(keeper.size) + QStringLiteral(" vs ")
            + formatBytes(photo.size) + QStringLiteral(")");
    else if (photo.date < keeper.date)
        clause = QStringLiteral("it is newer");
    else
        clause = QStringLiteral("you chose to keep it");
    return QStringLiteral("Looks like ") + keeper.url.fileName() + QStringLiteral(", which is being kept because ")
        + clause + QStringLiteral(".");
}

} // namespace PhotoGrouping
