/*
 * Holds the state behind both photo tabs: the analysed photos, the groups with their ticks and
 * keepers, the screenshots and their ticks, the verdicts of detail comparisons, and the pictures
 * the analysis kept. A scan runs in the background to find and analyse images and then find
 * screenshots; applyFound stores the result and starts a regroup. A regroup verifies and groups a
 * snapshot off the main thread; its apply step replaces the groups and then replays any removals
 * made meanwhile. Selection edits change the groups in place and emit groupsChanged and
 * selectionChanged, and removals approved through the review step prune every list through apply.
 */
#include "photos/SimilarPhotosModel.h"

#include "photos/KeptPictures.h"
#include "photos/PhotoDiscovery.h"
#include "photos/PhotoGrouping.h"
#include "photos/PhotoPlan.h"
#include "platform/files/Paths.h"
#include "util/Pools.h"

#include <QDir>

#include <algorithm>

namespace {

QString photoFailureMessage(const RemovalOutcome& outcome)
{
    // A whole-operation error message takes precedence over the count of failed files; an empty
    // string means everything was removed.
    if (outcome.errorMessage)
        return *outcome.errorMessage;
    if (outcome.failed.size() == 1)
        return QStringLiteral("1 file could not be removed.");
    if (!outcome.failed.isEmpty())
        return QStringLiteral("%1 files could not be removed.").arg(outcome.failed.size());
    return {};
}

} // namespace

SimilarPhotosModel::Services SimilarPhotosModel::Services::real(const Exclusions& exclusions, Pools& pools)
{
    return {
        .findImages = [&exclusions, &walks = pools.walks()](const QString& root, const PhotoAnalysis::Progress& progress,
                                                            std::stop_token stop) {
            return PhotoDiscovery::findImages(root, progress, exclusions, walks, std::move(stop));
        },
        .analyzeOne = &PhotoAnalysis::analyzeOne,
        .verify = [&pools](const QList<AnalyzedPhoto>& photos, PhotoVerdicts known, float threshold,
                           const KeptPictures* kept, const PhotoAnalysis::Progress& progress, std::stop_token stop) {
            // Only the kept pictures are set; the other options keep their defaults.
            PhotoVerification::Options options;
            options.kept = kept;
            return PhotoVerification::check(photos, std::move(known), threshold, progress, pools.walks(),
                                            pools.decoding(), std::move(stop), options);
        },
        .findScreenshots = [&exclusions](std::stop_token stop) {
            return PhotoDiscovery::findScreenshots(exclusions, std::move(stop));
        },
        .now = &QDateTime::currentDateTime,
    };
}

SimilarPhotosModel::SimilarPhotosModel(Pools& pools, ReviewStep review, Services services, QObject* parent)
    : QObject(parent)
    , m_review(std::move(review))
    , m_pools(pools)
    , m_services(std::move(services))
    , m_root(QDir(Paths::home()).filePath(QStringLiteral("Pictures")))
    , m_scans(this, pools.scans(), {.started = [this](const QString&) {
                                        // Cancelling the running regroup stops groups from an
                                        // earlier scan being applied once this state is cleared.
                                        m_regroups.cancel();
                                        setPhase(Phase::scanning);
                                        setStatus(QStringLiteral("Looking for photos…"));
                                        m_analyzed.clear();
                                        m_unreadable = 0;
                                        // Verdicts are emptied, so every pair is compared afresh
                                        // after a new scan.
                                        m_verdicts = {};
                                        m_kept.reset();
                                        setGroups({});
                                        setScreenshots({});
                                        setMessage({});
                                    },
                                    .progress = [this](const QString& text) { setStatus(text); },
                                    .apply = [this](Found found) { applyFound(std::move(found)); }})
    , m_regroups(this, pools.scans(), {.progress = [this](const QString& text) { setStatus(text); },
                                       .apply = [this](Regrouped regrouped) {
                                           // The returned verdicts already include the known ones
                                           // that were passed in, so they replace the stored set
                                           // whole.
                                           m_verdicts = std::move(regrouped.checked.verdicts);
                                           // Kept pictures serve only this first regroup; later
                                           // regroups get a null pointer and decode again.
                                           m_kept.reset();
                                           if (!regrouped.checked.error.isEmpty())
                                               setMessage(regrouped.checked.error);
                                           setGroups(std::move(regrouped.groups));
                                           // It grouped the photos as they were when it started.
                                           apply(m_removedSinceRegroup);
                                           // The results phase is entered only here, once a
                                           // regroup has applied.
                                           setPhase(Phase::results);
                                       }})
{
}

void SimilarPhotosModel::setPhase(Phase phase)
{
    // Each setter emits only when the value really changes.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void SimilarPhotosModel::setTab(PhotoTab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
    // Selected counts and sizes depend on the tab, so selection listeners are told as well.
    emit selectionChanged();
}

PhotoThumbs::Decoders SimilarPhotosModel::thumbnailDecoders() const
{
    return {m_pools.interactive(), m_pools.decoding()};
}

void SimilarPhotosModel::setRoot(const QString& root)
{
    if (m_root == root)
        return;
    m_root = root;
    emit rootChanged();
}

void SimilarPhotosModel::setStatus(const QString& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void SimilarPhotosModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void SimilarPhotosModel::setStrictness(Strictness strictness)
{
    if (m_strictness == strictness)
        return;
    m_strictness = strictness;
    emit strictnessChanged();
    // With nothing analysed, the new strictness is only stored and used by the next scan's
    // regroup.
    if (!m_analyzed.isEmpty())
        regroup();
}

void SimilarPhotosModel::setMinAgeDays(int days)
{
    if (m_minAgeDays == days)
        return;
    m_minAgeDays = days;
    emit minAgeDaysChanged();
    // The age limit changes which screenshots are shown and therefore what counts as selected.
    emit screenshotsChanged();
    emit selectionChanged();
}

void SimilarPhotosModel::setGroups(QList<PhotoGroup> groups)
{
    m_groups = std::move(groups);
    groupChanged();
}

void SimilarPhotosModel::groupChanged()
{
    emit groupsChanged();
    emit selectionChanged();
}

void SimilarPhotosModel::setScreenshots(QList<ScreenshotItem> screenshots)
{
    m_screenshots = std::move(screenshots);
    emit screenshotsChanged();
    emit selectionChanged();
}

qint64 SimilarPhotosModel::ageInDays(const ScreenshotItem& shot) const
{
    // Whole days, truncated: 36 hours gives 1.
    return shot.date.secsTo(m_services.now()) / 86'400;
}

qint64 SimilarPhotosModel::reclaimable() const
{
    qint64 total = 0;
    for (const PhotoGroup& group : m_groups)
        total += group.reclaimable();
    return total;
}

QString SimilarPhotosModel::unreadableText() const
{
    if (m_unreadable == 0)
        return {};
    if (m_unreadable == 1)
        return QStringLiteral("1 picture couldn't be read.");
    return QStringLiteral("%1 pictures couldn't be read.").arg(m_unreadable);
}

qsizetype SimilarPhotosModel::similarSelectedCount() const
{
    qsizetype count = 0;
    for (const PhotoGroup& group : m_groups)
        count += group.selected.size();
    return count;
}

qint64 SimilarPhotosModel::similarSelectedSize() const
{
    qint64 total = 0;
    for (const PhotoGroup& group : m_groups)
        total += group.selectedSize();
    return total;
}

QList<ScreenshotItem> SimilarPhotosModel::shownScreenshots() const
{
    QList<ScreenshotItem> shown;
    for (const ScreenshotItem& shot : m_screenshots) {
        if (ageInDays(shot) >= m_minAgeDays)
            shown.append(shot);
    }
    return shown;
}

QList<ScreenshotItem> SimilarPhotosModel::shownSelected() const
{
    QList<ScreenshotItem> shown = shownScreenshots();
    // Ticks on screenshots now hidden by age stay in the set but are neither counted nor planned
    // for removal.
    shown.removeIf([this](const ScreenshotItem& shot) { return !m_screenshotSelected.contains(shot.url); });
    return shown;
}

qsizetype SimilarPhotosModel::selectedCount() const
{
    return m_tab == PhotoTab::similar ? similarSelectedCount() : shownSelected().size();
}

qint64 SimilarPhotosModel::selectedSize() const
{
    if (m_tab == PhotoTab::similar)
        return similarSelectedSize();
    qint64 total = 0;
    for (const ScreenshotItem& shot : shownSelected())
        total += shot.size;
    return total;
}

QFuture<void> SimilarPhotosModel::scan()
{
    // The job runs on the scans pool with its own copy of the services.
    return m_scans.run(m_root, [services = m_services, &pools = m_pools](const QString& root, auto& job) {
        const auto progress = [&job](const QString& text) { job.progress(text); };
        Found found;
        const QList<QUrl> urls = services.findImages(root, progress, job.stopToken());
        // Without a detail check nothing would take the pictures.
        auto kept = services.verify ? std::make_shared<KeptPictures>() : nullptr;
        PhotoAnalysis::Analysis analysis = PhotoAnalysis::analyze(urls, progress, pools.walks(), pools.decoding(),
                                                                  job.stopToken(), services.analyzeOne, kept.get());
        found.photos = std::move(analysis.photos);
        found.unreadable = analysis.unreadable;
        found.kept = std::move(kept);
        progress(QStringLiteral("Finding old screenshots…"));
        // The screenshot search uses the same stop token, so a cancelled scan ends here too.
        found.screenshots = services.findScreenshots(job.stopToken());
        return found;
    });
}

void SimilarPhotosModel::applyFound(Found found)
{
    m_analyzed = std::move(found.photos);
    m_unreadable = found.unreadable;
    m_kept = std::move(found.kept);
    QSet<QUrl> ticked;
    for (const ScreenshotItem& shot : std::as_const(found.screenshots)) {
        // Fresh ticks go on screenshots at least tickedAgeDays old, regardless of the shown age
        // limit; earlier ticks are replaced, not merged.
        if (ageInDays(shot) >= tickedAgeDays)
            ticked.insert(shot.url);
    }
    m_screenshotSelected = ticked;
    setScreenshots(std::move(found.screenshots));
    // Regroup progress overwrites this status as it arrives.
    setStatus(QStringLiteral("Grouping similar photos…"));
    regroup();
}

// Each regrouping compares in detail the pairs its strictness needs and no earlier
// one compared, then replaces the groups whole, ticks and keeper choices included,
// leaving out what was removed while it ran; a newer one supersedes one still running.
void SimilarPhotosModel::regroup()
{
    // Each regroup gets a new sequence number and the threshold for the strictness in force when
    // it is called.
    const Regrouping input{++m_regroupings, Strictnesses::threshold(m_strictness)};
    // Cleared at the start so that only removals made after this snapshot are replayed.
    m_removedSinceRegroup.clear();
    // Photos, verdicts and the kept pointer are captured by value, so the background work reads a
    // snapshot while the model keeps changing.
    m_regroups.run(input, [photos = m_analyzed, verdicts = m_verdicts, kept = m_kept, verify = m_services.verify,
                           &walks = m_pools.walks()](const Regrouping& regrouping, auto& job) {
        Regrouped regrouped;
        // Without a verifier, grouping uses the feature prints alone and the result carries no
        // verdicts or error.
        if (!verify) {
            regrouped.groups = PhotoGrouping::group(photos, regrouping.threshold, walks);
            return regrouped;
        }
        const auto progress = [&job](const QString& text) { job.progress(text); };
        regrouped.checked = verify(photos, verdicts, regrouping.threshold, kept.get(), progress, job.stopToken());
        regrouped.groups = PhotoGrouping::group(photos, regrouping.threshold, walks, &regrouped.checked.verdicts);
        return regrouped;
    });
}

PhotoGroup* SimilarPhotosModel::groupWithId(const QUuid& id)
{
    const auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const PhotoGroup& g) { return g.id == id; });
    // The pointer is into m_groups and is valid only until that list changes.
    return found == m_groups.end() ? nullptr : &*found;
}

void SimilarPhotosModel::toggle(const QUuid& id, const QUrl& url)
{
    PhotoGroup* group = groupWithId(id);
    // Unknown ids are ignored, and the keeper can never be ticked.
    if (!group || url == group->keeper)
        return;
    // remove returns false when the url was not ticked, so it is inserted instead, which toggles
    // it.
    if (!group->selected.remove(url))
        group->selected.insert(url);
    groupChanged();
}

void SimilarPhotosModel::makeKeeper(const QUuid& id, const QUrl& url)
{
    PhotoGroup* group = groupWithId(id);
    if (!group || url == group->keeper)
        return;
    // For example, with keeper A and B ticked, making B the keeper ticks A and unticks B.
    group->selected.insert(group->keeper);
    group->selected.remove(url);
    group->keeper = url;
    groupChanged();
}

void SimilarPhotosModel::selectAllButKeepers()
{
    for (PhotoGroup& group : m_groups) {
        group.selected.clear();
        for (const PhotoItem& item : std::as_const(group.items)) {
            if (item.url != group.keeper)
                group.selected.insert(item.url);
        }
    }
    groupChanged();
}

void SimilarPhotosModel::deselectAll()
{
    for (PhotoGroup& group : m_groups)
        group.selected.clear();
    groupChanged();
}

void SimilarPhotosModel::toggleScreenshot(const QUrl& url)
{
    if (!m_screenshotSelected.remove(url))
        m_screenshotSelected.insert(url);
    emit selectionChanged();
}

void SimilarPhotosModel::selectShownScreenshots()
{
    // Adds only shown screenshots; ticks on hidden ones are left as they were.
    for (const ScreenshotItem& shot : shownScreenshots())
        m_screenshotSelected.insert(shot.url);
    emit selectionChanged();
}

void SimilarPhotosModel::deselectAllScreenshots()
{
    m_screenshotSelected.clear();
    emit selectionChanged();
}

RemovalPlan SimilarPhotosModel::makePlan() const
{
    if (m_tab == PhotoTab::screenshots)
        return PhotoPlan::screenshots(shownSelected(), m_minAgeDays, m_services.now());
    return PhotoPlan::similar(m_groups);
}

QFuture<void> SimilarPhotosModel::reviewAndRemove()
{
    const RemovalPlan plan = makePlan();
    // An empty plan finishes at once without showing the review.
    if (plan.items.isEmpty())
        return QtFuture::makeReadyFuture();
    return m_review(plan).then(this, [this](const std::optional<RemovalOutcome>& outcome) {
        // No outcome means the review was dismissed, so nothing changes.
        if (!outcome)
            return;
        setMessage(photoFailureMessage(*outcome));
        // Files that were removed are pruned even when others failed.
        apply(outcome->removed);
    });
}

void SimilarPhotosModel::apply(const QSet<QUrl>& removed)
{
    if (removed.isEmpty())
        return;
    // Recorded so a regroup already running can replay these removals when it applies.
    m_removedSinceRegroup.unite(removed);
    m_analyzed.removeIf([&](const AnalyzedPhoto& photo) { return removed.contains(photo.item.url); });
    for (PhotoGroup& group : m_groups) {
        group.items.removeIf([&](const PhotoItem& item) { return removed.contains(item.url); });
        group.selected.subtract(removed);
        if (removed.contains(group.keeper)) {
            // A removed keeper is replaced by one picked from the remaining items; a group left
            // with no items keeps the stale keeper but is dropped below.
            if (const std::optional<PhotoItem> keeper = PhotoGrouping::pickKeeper(group.items)) {
                group.keeper = keeper->url;
                group.selected.remove(keeper->url);
            }
        }
    }
    // A group with fewer than two items has nothing to compare and is removed.
    m_groups.removeIf([](const PhotoGroup& group) { return group.items.size() < 2; });
    m_screenshots.removeIf([&](const ScreenshotItem& shot) { return removed.contains(shot.url); });
    m_screenshotSelected.subtract(removed);
    // Signals are emitted directly because the groups were edited in place rather than through
    // setGroups.
    emit groupsChanged();
    emit screenshotsChanged();
    emit selectionChanged();
}

#include "moc_SimilarPhotosModel.cpp"
