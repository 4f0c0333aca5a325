#include "photos/PhotoVerification.h"

#include "photos/PhotoGrouping.h"
#include "photos/Strictness.h"
#include "platform/PictureAgreement.h"
#include "util/Threads.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>

namespace PhotoVerification {

namespace {

// Grey pictures one thread keeps at a time (about a megabyte each): the pairs of a
// cluster of look-alikes come in order, so the photo they share is met again soon.
constexpr std::size_t keptPictures = 6;

QImage greyOf(const AnalyzedPhoto& photo, DecodingBudget& budget, std::stop_token stop)
{
    return PictureAgreement::greyOf(
        PhotoAnalysis::uprightPicture(photo.item.url, PictureAgreement::detailSide, budget, std::move(stop)));
}

// The details of the photos in pairs, each made once by whichever thread needs it
// first and shared: the keypoints are all most pairs need (PictureAgreement::match).
// A detail is kept without its grey picture, and let go after the last of its pairs.
class Details
{
public:
    Details(const QList<AnalyzedPhoto>& photos, const std::vector<std::pair<int, int>>& pairs, DecodingBudget& budget,
            std::stop_token stop)
        : m_photos(photos)
        , m_budget(budget)
        , m_stop(std::move(stop))
        , m_made(std::size_t(photos.size()))
        , m_details(std::size_t(photos.size()))
        , m_pairsLeft(std::size_t(photos.size()))
    {
        for (const auto& [i, j] : pairs) {
            ++m_pairsLeft[std::size_t(i)];
            ++m_pairsLeft[std::size_t(j)];
        }
    }

    // The photo's detail; `made` is given the grey picture when this call made it.
    const PictureAgreement::Detail& of(int photo, QImage* made)
    {
        std::call_once(m_made[std::size_t(photo)], [&] {
            PictureAgreement::Detail detail = PictureAgreement::detailOf(greyOf(m_photos[photo], m_budget, m_stop));
            detail.paper = !m_photos[photo].paper.empty();
            *made = std::exchange(detail.grey, QImage());
            m_details[std::size_t(photo)] = std::make_unique<const PictureAgreement::Detail>(std::move(detail));
        });
        return *m_details[std::size_t(photo)];
    }

    // One of the photo's pairs is settled.
    void done(int photo)
    {
        if (--m_pairsLeft[std::size_t(photo)] == 0)
            m_details[std::size_t(photo)].reset();
    }

private:
    const QList<AnalyzedPhoto>& m_photos;
    DecodingBudget& m_budget;
    const std::stop_token m_stop;
    std::vector<std::once_flag> m_made;
    std::vector<std::unique_ptr<const PictureAgreement::Detail>> m_details;
    std::vector<std::atomic<int>> m_pairsLeft;
};

// The most recently used grey pictures of one thread, by photo.
class Pictures
{
public:
    Pictures(const QList<AnalyzedPhoto>& photos, DecodingBudget& budget, std::stop_token stop)
        : m_photos(photos)
        , m_budget(budget)
        , m_stop(std::move(stop))
    {
    }

    void keep(int photo, QImage grey)
    {
        if (grey.isNull())
            return;
        if (m_kept.size() >= keptPictures)
            m_kept.pop_back();
        m_kept.emplace_front(photo, std::move(grey));
    }

    QImage of(int photo)
    {
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& kept) { return kept.first == photo; });
        if (found != m_kept.end()) {
            m_kept.splice(m_kept.begin(), m_kept, found);
            return m_kept.front().second;
        }
        keep(photo, greyOf(m_photos[photo], m_budget, m_stop));
        return m_kept.empty() || m_kept.front().first != photo ? QImage() : m_kept.front().second;
    }

private:
    const QList<AnalyzedPhoto>& m_photos;
    DecodingBudget& m_budget;
    const std::stop_token m_stop;
    std::list<std::pair<int, QImage>> m_kept;
};

// Whether the pair shows the same thing: by the keypoints alone where they settle
// it, else with the grey pictures.
bool same(int i, int j, Details& details, Pictures& pictures)
{
    QImage madeI, madeJ;
    const PictureAgreement::Detail& first = details.of(i, &madeI);
    const PictureAgreement::Detail& second = details.of(j, &madeJ);
    pictures.keep(i, std::move(madeI));
    pictures.keep(j, std::move(madeJ));
    const PictureAgreement::Matching matching = PictureAgreement::match(first, second);
    if (!matching.needsPictures)
        return matching.verdict.same;
    PictureAgreement::Detail withFirst = first, withSecond = second;
    withFirst.grey = pictures.of(i);
    withSecond.grey = pictures.of(j);
    return PictureAgreement::compare(withFirst, withSecond, matching).same;
}

// The pairs in clusters of photos joined by them, each cluster's pairs in order and
// cut into runs of at most `run` pairs, longest first: one thread takes a run whole,
// so the photo its pairs share is decoded once, and a large cluster is still shared
// out among the cores.
std::vector<std::vector<std::pair<int, int>>> clusters(const std::vector<std::pair<int, int>>& pairs, qsizetype n)
{
    std::vector<int> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int i) {
        while (parent[std::size_t(i)] != i)
            i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        return i;
    };
    for (const auto& [i, j] : pairs)
        parent[std::size_t(find(j))] = find(i);
    std::map<int, std::vector<std::pair<int, int>>> byRoot;
    for (const auto& pair : pairs)
        byRoot[find(pair.first)].push_back(pair);
    constexpr std::size_t run = 24;
    std::vector<std::vector<std::pair<int, int>>> found;
    for (auto& [root, members] : byRoot) {
        for (std::size_t start = 0; start < members.size(); start += run)
            found.emplace_back(members.begin() + std::ptrdiff_t(start),
                               members.begin() + std::ptrdiff_t(std::min(members.size(), start + run)));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return found;
}

} // namespace

Checked check(const QList<AnalyzedPhoto>& given, PhotoVerdicts known, const PhotoAnalysis::Progress& progress,
              QThreadPool& walks, DecodingBudget& budget, std::stop_token stop)
{
    Checked checked{std::move(known), {}};
    const QList<AnalyzedPhoto> photos = PhotoGrouping::ordered(given);
    std::vector<std::pair<int, int>> pairs =
        PhotoGrouping::candidates(photos, Strictnesses::threshold(Strictness::loose), walks);
    std::erase_if(pairs, [&](const auto& pair) {
        return checked.verdicts.checked(photos[pair.first].item, photos[pair.second].item);
    });
    if (pairs.empty())
        return checked;
    checked.error = PictureAlignment::unavailable();
    if (!checked.error.isEmpty())
        return checked;

    const std::vector<std::vector<std::pair<int, int>>> work = clusters(pairs, photos.size());
    std::atomic<std::size_t> next = 0;
    std::mutex recording;
    qsizetype finished = 0;
    const qsizetype total = qsizetype(pairs.size());
    Details details(photos, pairs, budget, stop);
    runOnThreads(walks, int(std::min<std::size_t>(std::size_t(QThread::idealThreadCount()), work.size())), [&] {
        Pictures pictures(photos, budget, stop);
        for (std::size_t c = next++; c < work.size() && !stop.stop_requested(); c = next++) {
            for (const auto& [i, j] : work[c]) {
                if (stop.stop_requested())
                    return;
                const bool shown = same(i, j, details, pictures);
                // A picture left undecoded by the stop says nothing of the pair.
                if (stop.stop_requested())
                    return;
                details.done(i);
                details.done(j);
                const std::lock_guard lock(recording);
                checked.verdicts.record(photos[i].item, photos[j].item, shown);
                ++finished;
                if (progress && (finished % 5 == 0 || finished == total))
                    progress(QStringLiteral("Comparing %1 of %2 look-alike pairs").arg(finished).arg(total));
            }
        }
    });
    return checked;
}

} // namespace PhotoVerification
