#include "photos/PhotoVerification.h"

#include "imaging/PictureAgreement.h"
#include "photos/KeptPictures.h"
#include "util/Threads.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace PhotoVerification {

namespace {

using PhotoGrouping::Candidate;

// The bytes of grey pictures the check may decode and hold beside those the analysis
// kept, which take their share of its budget: never less than two pictures for each
// thread, so that a picture is not let go between its decode and its pair.
qsizetype budgetBeside(const Options& options)
{
    const qsizetype inFlight =
        2 * qsizetype(QThread::idealThreadCount()) * PictureAgreement::detailSide * PictureAgreement::detailSide;
    const qsizetype kept = options.kept ? options.kept->bytes() : 0;
    return std::max(options.pictureBudget - kept, std::min(options.pictureBudget, inFlight));
}

// The grey pictures of the photos being compared, shared by the threads, within a
// budget: when they take more, the least recently used picture that no pair of the
// first round still needs is let go (the least recently used of all when each is),
// and a photo's picture as soon as its last pair is settled. Those the analysis kept
// are taken from it, and leave less of the budget to the others.
class Pictures
{
public:
    Pictures(const QList<AnalyzedPhoto>& photos, const std::vector<std::vector<Candidate>>& firstRound,
             const Options& options)
        : m_photos(photos)
        , m_options(options)
        , m_budget(budgetBeside(options))
        , m_firstRoundLeft(std::size_t(photos.size()), 0)
    {
        for (const std::vector<Candidate>& pairs : firstRound) {
            for (const Candidate& pair : pairs)
                ++m_firstRoundLeft[std::size_t(pair.first)], ++m_firstRoundLeft[std::size_t(pair.second)];
        }
    }

    void keep(int photo, QImage grey)
    {
        if (grey.isNull())
            return;
        const std::lock_guard lock(m_mutex);
        letGo(photo);
        m_bytes += grey.sizeInBytes();
        m_kept.emplace_front(photo, std::move(grey));
        m_where[photo] = m_kept.begin();
        while (m_bytes > m_budget && m_kept.size() > 1) {
            const auto spare = std::find_if(m_kept.rbegin(), m_kept.rend(), [&](const auto& kept) {
                return m_firstRoundLeft[std::size_t(kept.first)] == 0;
            });
            letGo(spare != m_kept.rend() ? spare->first : m_kept.back().first);
        }
    }

    // A pair of the first round is settled.
    void firstRoundDone(const Candidate& pair)
    {
        const std::lock_guard lock(m_mutex);
        --m_firstRoundLeft[std::size_t(pair.first)];
        --m_firstRoundLeft[std::size_t(pair.second)];
    }

    // The picture the analysis kept of the photo; null for none.
    QImage kept(int photo) const
    {
        return m_options.kept ? m_options.kept->of(m_photos[photo].item.url) : QImage();
    }

    // The photo's picture, decoded again when it was let go.
    QImage of(int photo)
    {
        if (QImage grey = kept(photo); !grey.isNull())
            return grey;
        {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_where.find(photo); found != m_where.end()) {
                m_kept.splice(m_kept.begin(), m_kept, found->second);
                return m_kept.front().second;
            }
        }
        QImage grey = m_options.decode(m_photos[photo]);
        keep(photo, grey);
        return grey;
    }

    void forget(int photo)
    {
        const std::lock_guard lock(m_mutex);
        letGo(photo);
    }

private:
    void letGo(int photo)
    {
        const auto found = m_where.find(photo);
        if (found == m_where.end())
            return;
        m_bytes -= found->second->second.sizeInBytes();
        m_kept.erase(found->second);
        m_where.erase(found);
    }

    const QList<AnalyzedPhoto>& m_photos;
    const Options& m_options;
    qsizetype m_budget;
    std::mutex m_mutex;
    std::vector<int> m_firstRoundLeft; // of each photo
    std::list<std::pair<int, QImage>> m_kept; // the most recently used first
    std::unordered_map<int, std::list<std::pair<int, QImage>>::iterator> m_where;
    qsizetype m_bytes = 0;
};

// The details of the photos in pairs, each made once by whichever thread needs it
// first and shared: the keypoints are all most pairs need (PictureAgreement::match).
// A detail's grey picture is handed to the pictures, unless the analysis kept it;
// both are let go after the last of the photo's pairs.
class Details
{
public:
    Details(const QList<AnalyzedPhoto>& photos, const std::vector<Candidate>& pairs, Pictures& pictures,
            const Options& options)
        : m_photos(photos)
        , m_pictures(pictures)
        , m_options(options)
        , m_made(std::size_t(photos.size()))
        , m_details(std::size_t(photos.size()))
        , m_pairsLeft(std::size_t(photos.size()))
    {
        for (const Candidate& pair : pairs) {
            ++m_pairsLeft[std::size_t(pair.first)];
            ++m_pairsLeft[std::size_t(pair.second)];
        }
    }

    const PictureAgreement::Detail& of(int photo)
    {
        std::call_once(m_made[std::size_t(photo)], [&] {
            const QImage kept = m_pictures.kept(photo);
            PictureAgreement::Detail detail =
                PictureAgreement::detailOf(kept.isNull() ? m_options.decode(m_photos[photo]) : kept);
            detail.paper = !m_photos[photo].paper.empty();
            QImage grey = std::exchange(detail.grey, QImage());
            if (kept.isNull())
                m_pictures.keep(photo, std::move(grey));
            m_details[std::size_t(photo)] = std::make_unique<const PictureAgreement::Detail>(std::move(detail));
        });
        return *m_details[std::size_t(photo)];
    }

    // One of the photo's pairs is settled.
    void done(int photo)
    {
        if (--m_pairsLeft[std::size_t(photo)] == 0) {
            m_details[std::size_t(photo)].reset();
            m_pictures.forget(photo);
        }
    }

private:
    const QList<AnalyzedPhoto>& m_photos;
    Pictures& m_pictures;
    const Options& m_options;
    std::vector<std::once_flag> m_made;
    std::vector<std::unique_ptr<const PictureAgreement::Detail>> m_details;
    std::vector<std::atomic<int>> m_pairsLeft;
};

// Whether the pair shows the same thing: by the keypoints alone where they settle
// it, else with the grey pictures. The detail of `reached`, the photo of the pair
// the walk reached later, is made first: the other's is most often being made by
// another thread meanwhile, which would be waited on.
bool same(const Candidate& pair, int reached, Details& details, Pictures& pictures)
{
    details.of(reached);
    const PictureAgreement::Detail& first = details.of(pair.first);
    const PictureAgreement::Detail& second = details.of(pair.second);
    const PictureAgreement::Matching matching = PictureAgreement::match(first, second);
    if (!matching.needsPictures)
        return matching.verdict.same;
    PictureAgreement::Detail withFirst = first, withSecond = second;
    withFirst.grey = pictures.of(pair.first);
    withSecond.grey = pictures.of(pair.second);
    return PictureAgreement::compare(withFirst, withSecond, matching).same;
}

// The union-find table of the photos joined so far.
class Joined
{
public:
    explicit Joined(qsizetype n) : m_parent(std::size_t(n)) { std::iota(m_parent.begin(), m_parent.end(), 0); }

    int find(int i)
    {
        while (m_parent[std::size_t(i)] != i)
            i = m_parent[std::size_t(i)] = m_parent[std::size_t(m_parent[std::size_t(i)])];
        return i;
    }
    bool together(int i, int j) { return find(i) == find(j); }
    void join(int i, int j) { m_parent[std::size_t(find(j))] = find(i); }

private:
    std::vector<int> m_parent;
};

// The pairs to compare, in two rounds, by the photos in the order a walk reaches
// them that always steps to the photo nearest those it has reached: first the pair
// by which the walk reached each photo (a cluster of look-alikes mostly joins whole
// by them), then the others, each under the later of its photos, nearest first. A
// photo's picture is still at hand when the photos reached from it need it.
struct Rounds
{
    std::vector<int> order; // the photos as the walk reaches them
    std::vector<std::vector<Candidate>> first;
    std::vector<std::vector<Candidate>> second;
};

Rounds roundsOf(const std::vector<Candidate>& pairs, qsizetype n)
{
    std::vector<std::vector<std::size_t>> ofPhoto(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        ofPhoto[std::size_t(pairs[k].first)].push_back(k);
        ofPhoto[std::size_t(pairs[k].second)].push_back(k);
    }
    std::vector<int> reached(static_cast<std::size_t>(n), -1); // the position in the walk
    std::vector<std::size_t> by(static_cast<std::size_t>(n), pairs.size());
    int position = 0;
    using Step = std::tuple<float, std::size_t, int>; // nearness, pair, photo
    std::priority_queue<Step, std::vector<Step>, std::greater<>> next;
    const auto reach = [&](int photo, std::size_t pair) {
        reached[std::size_t(photo)] = position++;
        by[std::size_t(photo)] = pair;
        for (const std::size_t k : ofPhoto[std::size_t(photo)]) {
            const int other = pairs[k].first == photo ? pairs[k].second : pairs[k].first;
            if (reached[std::size_t(other)] < 0)
                next.emplace(pairs[k].nearness, k, other);
        }
    };
    std::vector<int> order;
    for (int start = 0; start < int(n); ++start) {
        if (reached[std::size_t(start)] >= 0 || ofPhoto[std::size_t(start)].empty())
            continue;
        reach(start, pairs.size());
        order.push_back(start);
        while (!next.empty()) {
            const auto [nearness, pair, photo] = next.top();
            next.pop();
            if (reached[std::size_t(photo)] >= 0)
                continue;
            reach(photo, pair);
            order.push_back(photo);
        }
    }
    Rounds rounds;
    rounds.first.resize(order.size());
    rounds.second.resize(order.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const Candidate& pair = pairs[k];
        const int later = std::max(reached[std::size_t(pair.first)], reached[std::size_t(pair.second)]);
        const int photo = order[std::size_t(later)];
        (by[std::size_t(photo)] == k ? rounds.first : rounds.second)[std::size_t(later)].push_back(pair);
    }
    rounds.order = std::move(order);
    for (std::vector<Candidate>& left : rounds.second)
        std::sort(left.begin(), left.end(), [](const Candidate& a, const Candidate& b) {
            return std::tuple(a.nearness, a.first, a.second) < std::tuple(b.nearness, b.first, b.second);
        });
    return rounds;
}

} // namespace

QImage greyOf(const AnalyzedPhoto& photo, DecodingBudget& budget, std::stop_token stop)
{
    return PictureAgreement::greyOf(
        PhotoAnalysis::uprightPicture(photo.item.url, PictureAgreement::detailSide, budget, std::move(stop)));
}

Checked check(const QList<AnalyzedPhoto>& given, PhotoVerdicts known, float threshold,
              const PhotoAnalysis::Progress& progress, QThreadPool& walks, DecodingBudget& budget,
              std::stop_token stop, const Options& chosen)
{
    Options options = chosen;
    if (!options.decode)
        options.decode = [&budget, stop](const AnalyzedPhoto& photo) { return greyOf(photo, budget, stop); };
    Checked checked{std::move(known), {}};
    const QList<AnalyzedPhoto> photos = PhotoGrouping::ordered(given);
    const qsizetype n = photos.size();
    const std::vector<Candidate> compared =
        PhotoGrouping::nearestFew(PhotoGrouping::candidates(photos, threshold, walks), n, options.nearest);
    Joined joined(n);
    std::vector<Candidate> pairs;
    for (const Candidate& pair : compared) {
        const PhotoItem& a = photos[pair.first].item;
        const PhotoItem& b = photos[pair.second].item;
        if (!checked.verdicts.checked(a, b))
            pairs.push_back(pair);
        else if (checked.verdicts.same(a, b))
            joined.join(pair.first, pair.second);
    }
    if (pairs.empty())
        return checked;
    checked.error = PictureAlignment::unavailable();
    if (!checked.error.isEmpty())
        return checked;

    const Rounds rounds = roundsOf(pairs, n);
    Pictures pictures(photos, rounds.first, options);
    Details details(photos, pairs, pictures, options);
    std::mutex recording;
    qsizetype finished = 0;
    const qsizetype total = qsizetype(pairs.size());
    const auto settle = [&](const Candidate& pair, std::optional<bool> shown) {
        {
            const std::lock_guard lock(recording);
            if (shown) {
                checked.verdicts.record(photos[pair.first].item, photos[pair.second].item, *shown);
                if (*shown)
                    joined.join(pair.first, pair.second);
            }
            ++finished;
            if (progress && (finished % 5 == 0 || finished == total))
                progress(QStringLiteral("Comparing %1 of %2 look-alike pairs").arg(finished).arg(total));
        }
        details.done(pair.first);
        details.done(pair.second);
    };
    const auto compareAll = [&](const std::vector<std::vector<Candidate>>& work, bool firstRound) {
        std::atomic<std::size_t> next = 0;
        runOnThreads(walks, QThread::idealThreadCount(), [&] {
            for (std::size_t w = next++; w < work.size(); w = next++) {
                for (const Candidate& pair : work[w]) {
                    if (stop.stop_requested())
                        return;
                    bool together;
                    {
                        const std::lock_guard lock(recording);
                        together = joined.together(pair.first, pair.second);
                    }
                    const std::optional<bool> shown =
                        together ? std::nullopt : std::optional(same(pair, rounds.order[w], details, pictures));
                    // A picture left undecoded by the stop says nothing of the pair.
                    if (stop.stop_requested())
                        return;
                    settle(pair, shown);
                    if (firstRound)
                        pictures.firstRoundDone(pair);
                }
            }
        });
    };
    compareAll(rounds.first, true);
    compareAll(rounds.second, false);
    return checked;
}

} // namespace PhotoVerification
