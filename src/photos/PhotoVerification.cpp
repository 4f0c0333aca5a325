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
#include <mutex>
#include <numeric>

namespace PhotoVerification {

namespace {

// Detail pictures one thread keeps at a time (about a megabyte each): the pairs of a
// cluster of look-alikes come in order, so the photo they share is met again soon.
constexpr std::size_t keptDetails = 6;

// The most recently used detail pictures of one thread, by photo.
class Details
{
public:
    explicit Details(const QList<AnalyzedPhoto>& photos) : m_photos(photos) {}

    const PictureAgreement::Detail& of(int photo)
    {
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& kept) { return kept.first == photo; });
        if (found != m_kept.end()) {
            m_kept.splice(m_kept.begin(), m_kept, found);
            return m_kept.front().second;
        }
        if (m_kept.size() >= keptDetails)
            m_kept.pop_back();
        m_kept.emplace_front(photo, PictureAgreement::detailOf(PhotoAnalysis::uprightPicture(
                                        m_photos[photo].item.url, PictureAgreement::detailSide)));
        return m_kept.front().second;
    }

private:
    const QList<AnalyzedPhoto>& m_photos;
    std::list<std::pair<int, PictureAgreement::Detail>> m_kept;
};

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
              QThreadPool& walks, std::stop_token stop)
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
    runOnThreads(walks, int(std::min<std::size_t>(std::size_t(QThread::idealThreadCount()), work.size())), [&] {
        Details details(photos);
        for (std::size_t c = next++; c < work.size() && !stop.stop_requested(); c = next++) {
            for (const auto& [i, j] : work[c]) {
                if (stop.stop_requested())
                    return;
                const bool same = PictureAgreement::compare(details.of(i), details.of(j)).same;
                const std::lock_guard lock(recording);
                checked.verdicts.record(photos[i].item, photos[j].item, same);
                ++finished;
                if (progress && (finished % 5 == 0 || finished == total))
                    progress(QStringLiteral("Comparing %1 of %2 look-alike pairs").arg(finished).arg(total));
            }
        }
    });
    return checked;
}

} // namespace PhotoVerification
