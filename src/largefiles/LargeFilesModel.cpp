/*
 * Holds the large files found under a root, and the filtered view the list shows. scan() runs
 * LargeFileFinder on the scans pool through m_scans, whose started, progress and apply callbacks
 * clear old results, report progress and store the files sorted by size. Every filter or file
 * change runs refreshVisible, which rebuilds m_visible and m_summary. Selection changes are made
 * in m_files by id, and removal is handed to the review step as a RemovalPlan.
 */
#include "largefiles/LargeFilesModel.h"

#include "largefiles/LargeFileFinder.h"
#include "platform/desktop/FullDiskAccess.h"
#include "platform/files/Paths.h"
#include "removal/Exclusions.h"
#include "removal/HeldPlan.h"
#include "util/Pools.h"
#include "util/Text.h"

#include <algorithm>

namespace {

// This text becomes each plan item's reason, shown during review.
QString reasonFor(const LargeFile& file)
{
    return QStringLiteral("Large file (") + formatBytes(file.size) + QStringLiteral("), last changed ")
        + relativeDate(file.modified) + QStringLiteral(". You picked it from Large & Old Files.");
}

} // namespace

LargeFilesModel::LargeFilesModel(Pools& pools, Exclusions& exclusions, ReviewStep review, Clock now, QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_walks(pools.walks())
    , m_review(std::move(review))
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_root(Paths::home())
    , m_scans(this, pools.scans(), {.started = [this](const ScanInput&) { startScan(); },
                                    .progress = [this](const Progress& progress) { applyProgress(progress); },
                                    .apply = [this](QList<LargeFile> found) { applyFound(std::move(found)); }})
{
    // Connected first, so that every other observer of these signals already
    // reads the new visible list.
    for (const auto changed : {&LargeFilesModel::filesChanged, &LargeFilesModel::minSizeChanged,
                               &LargeFilesModel::olderThanDaysChanged, &LargeFilesModel::kindChanged,
                               &LargeFilesModel::rootChanged})
        connect(this, changed, this, &LargeFilesModel::refreshVisible);
}

// Emits only on a real change, which then rebuilds the visible list.
void LargeFilesModel::setMinSize(qint64 bytes)
{
    if (m_minSize == bytes)
        return;
    m_minSize = bytes;
    emit minSizeChanged();
}

void LargeFilesModel::setOlderThanDays(int days)
{
    if (m_olderThanDays == days)
        return;
    m_olderThanDays = days;
    emit olderThanDaysChanged();
}

void LargeFilesModel::setKind(FileKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

void LargeFilesModel::setRoot(const QString& root)
{
    if (m_root == root)
        return;
    m_root = root;
    emit rootChanged();
}

// Always emits, since callers pass lists whose ticks have changed.
void LargeFilesModel::setFiles(QList<LargeFile> files)
{
    m_files = std::move(files);
    emit filesChanged();
}

void LargeFilesModel::setPhase(ScanPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

// An invalid cutoff turns the age filter off.
bool LargeFilesModel::passesFilters(const LargeFile& file, const QDateTime& cutoff) const
{
    if (file.size < m_minSize)
        return false;
    if (m_kind != FileKind::all && file.kind() != m_kind)
        return false;
    if (cutoff.isValid()) {
        // A file without a date counts as changed in the most distant past.
        if (file.modified && !(*file.modified < cutoff))
            return false;
    }
    return true;
}

void LargeFilesModel::refreshVisible()
{
    // Zero or negative days means no age filter. For example, 30 days at noon gives a cutoff of
    // noon 30 days earlier.
    const QDateTime cutoff = m_olderThanDays >= 1 ? m_now().addDays(-m_olderThanDays) : QDateTime();
    m_visible.clear();
    m_summary = {};
    for (const LargeFile& file : m_files) {
        if (!passesFilters(file, cutoff))
            continue;
        m_visible.append(file);
        ++m_summary.count;
        m_summary.bytes += file.size;
        // Managed libraries are counted but not as selectable, which lets toggleSelectAll compare
        // against what can be ticked.
        m_summary.selectable += file.isManagedLibrary() ? 0 : 1;
        if (file.selected) {
            ++m_summary.selected;
            m_summary.selectedBytes += file.size;
        }
    }
    emit visibleChanged();
}

// Only visible ticked files are returned, so a ticked file hidden by a filter is left out of
// removal.
QList<LargeFile> LargeFilesModel::selected() const
{
    QList<LargeFile> ticked = m_visible;
    ticked.removeIf([](const LargeFile& file) { return !file.selected; });
    return ticked;
}

QString LargeFilesModel::title() const
{
    return QStringLiteral("%1 files · %2").arg(m_summary.count).arg(formatBytes(m_summary.bytes));
}

QString LargeFilesModel::subtitle() const
{
    return QStringLiteral("In ") + prettyPath(m_root)
        + QStringLiteral(". Pick files to review — nothing is removed until you confirm.");
}

QString LargeFilesModel::selectionText() const
{
    return m_summary.selected == 0 ? QStringLiteral("Select files to remove")
                                   : QStringLiteral("%1 selected").arg(m_summary.selected);
}

QFuture<void> LargeFilesModel::scan()
{
    // The second value is true without Full Disk Access, which makes the walk skip app containers.
    const ScanInput input{m_root, !FullDiskAccess::granted()};
    return m_scans.run(input, [&exclusions = m_exclusions, &walks = m_walks](const ScanInput& in, auto& job) {
        QList<LargeFile> found = LargeFileFinder::find(
            in.first, in.second, [&](qint64 count, const QString& path) { job.progress({count, path}); },
            exclusions, walks, job.stopToken());
        // Stable, so files of equal size keep the path order that find returns.
        std::stable_sort(found.begin(), found.end(),
                         [](const LargeFile& a, const LargeFile& b) { return a.size > b.size; });
        return found;
    });
}

// Clears the previous results, count and message before the new walk reports anything.
void LargeFilesModel::startScan()
{
    setPhase(ScanPhases::started(m_phase));
    m_scannedCount = 0;
    emit scannedCountChanged();
    setFiles({});
    setMessage({});
}

void LargeFilesModel::applyProgress(const Progress& progress)
{
    m_scannedCount = progress.first;
    emit scannedCountChanged();
    m_currentPath = progress.second;
    emit currentPathChanged();
}

void LargeFilesModel::applyFound(QList<LargeFile> found)
{
    setFiles(std::move(found));
    setPhase(ScanPhase::results);
}

// Files are matched by id, not URL. A file from an earlier scan matches nothing, so the call does
// nothing.
void LargeFilesModel::toggle(const LargeFile& file)
{
    if (file.isManagedLibrary())
        return;
    for (LargeFile& stored : m_files) {
        if (stored.id == file.id) {
            stored.selected = !stored.selected;
            emit filesChanged();
            return;
        }
    }
}

void LargeFilesModel::selectAllVisible(bool selected)
{
    // Collects ids first, because m_visible is a copy; the ticks are then set on the stored files.
    QSet<QUuid> ids;
    for (const LargeFile& file : m_visible) {
        if (!file.isManagedLibrary())
            ids.insert(file.id);
    }
    // With no selectable visible files, nothing changes and no signal is emitted.
    if (ids.isEmpty())
        return;
    for (LargeFile& file : m_files) {
        if (ids.contains(file.id))
            file.selected = selected;
    }
    emit filesChanged();
}

void LargeFilesModel::toggleSelectAll()
{
    // Selects all when any selectable visible file is unticked, and clears them when all are
    // ticked. For example, 3 of 5 ticked selects all, while 5 of 5 clears.
    selectAllVisible(m_summary.selected != m_summary.selectable);
}

RemovalPlan LargeFilesModel::makePlan() const
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Remove large files");
    plan.module = QStringLiteral("Large Files");
    plan.toTrash = true;
    plan.allowPermanent = true;
    for (const LargeFile& file : selected()) {
        // Managed libraries are skipped here too, even if one ended up ticked.
        if (file.isManagedLibrary())
            continue;
        PlanItem item;
        item.url = file.url;
        item.size = file.size;
        item.reason = reasonFor(file);
        plan.items.append(item);
    }
    return plan;
}

QFuture<void> LargeFilesModel::trashSelected()
{
    const RemovalPlan plan = makePlan();
    // Worked out before the review, from the plan as it was offered.
    const bool held = HeldPlan::isWhollyHeld(plan, m_exclusions);
    return m_review(plan).then(this, [this, held](const std::optional<RemovalOutcome>& outcome) {
        // With no outcome, neither the message nor the files change.
        if (!outcome)
            return;
        setMessage(held ? HeldPlan::message() : outcome->errorMessage.value_or(QString()));
        if (outcome->removed.isEmpty())
            return;
        // Drops the removed files by URL, and the filesChanged signal rebuilds the visible list.
        m_files.removeIf([&](const LargeFile& file) { return outcome->removed.contains(file.url); });
        emit filesChanged();
    });
}

void LargeFilesModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void LargeFilesModel::neverShowAgain(const LargeFile& file)
{
    // The exclusion is added first, so the path is also filtered out of later scans.
    m_exclusions.add(file.url.toLocalFile());
    const qsizetype before = m_files.size();
    m_files.removeIf([&](const LargeFile& stored) { return stored.id == file.id; });
    // Emits only when a stored file with that id was actually removed.
    if (m_files.size() != before)
        emit filesChanged();
}

#include "moc_LargeFilesModel.cpp"
