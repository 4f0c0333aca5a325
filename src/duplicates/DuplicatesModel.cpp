/*
 * Holds the Duplicates state on the main thread and drives it. Scans run through the JobRunner on
 * the scan pool, whose started, progress and apply callbacks reset, report and fill the groups.
 * Toggles flip ticks in place, and trashSelected passes DupPlan's plan to the review step, then
 * prunes the removed copies. All setters but setGroups emit only when the value differs, and
 * totals are recomputed from the groups on each call.
 */
#include "duplicates/DuplicatesModel.h"

#include "duplicates/DupHasher.h"
#include "duplicates/DupPlan.h"
#include "platform/files/Paths.h"
#include "removal/Exclusions.h"
#include "removal/HeldPlan.h"
#include "util/Pools.h"

#include <QDir>

namespace {

// A removal-wide error wins over per-item counts; no error and no failures give an empty message,
// which clears the line.
QString messageFor(const RemovalOutcome& outcome)
{
    if (outcome.errorMessage)
        return *outcome.errorMessage;
    if (outcome.failed.size() == 1)
        return QStringLiteral("1 copy could not be removed.");
    if (!outcome.failed.isEmpty())
        return QStringLiteral("%1 copies could not be removed.").arg(outcome.failed.size());
    return {};
}

} // namespace

DuplicatesModel::DuplicatesModel(Pools& pools, Exclusions& exclusions, ReviewStep review, QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_walks(pools.walks())
    , m_review(std::move(review))
    , m_root(QDir(Paths::home()).filePath(QStringLiteral("Downloads")))
    , m_scans(this, pools.scans(), {.started = [this](const QString&) {
                                        // Emptying the groups and message at start makes the
                                        // screen show progress again and drops the last removal's
                                        // message.
                                        setPhase(ScanPhases::started(m_phase));
                                        setGroups({});
                                        setMessage({});
                                    },
                                    .progress = [this](const QString& text) { setStatus(text); },
                                    .apply = [this](QList<DupGroup> groups) { applyGroups(std::move(groups)); }})
{
}

std::optional<QString> DuplicatesModel::quickHash(const QString& path)
{
    const std::optional<QByteArray> key = DupHasher().edges(path);
    if (!key)
        return std::nullopt;
    return QString::fromLatin1(key->toHex());
}

void DuplicatesModel::setGroups(QList<DupGroup> groups)
{
    m_groups = std::move(groups);
    emit groupsChanged();
}

void DuplicatesModel::setRoot(const QString& root)
{
    if (m_root == root)
        return;
    m_root = root;
    emit rootChanged();
}

void DuplicatesModel::setPhase(ScanPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void DuplicatesModel::setStatus(const QString& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void DuplicatesModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

qint64 DuplicatesModel::selectedSize() const
{
    qint64 total = 0;
    for (const DupGroup& group : m_groups) {
        for (qsizetype i = 0; i < group.files.size(); ++i) {
            if (group.files[i].selected)
                total += group.freedBy(i);
        }
    }
    return total;
}

qsizetype DuplicatesModel::selectedCount() const
{
    qsizetype count = 0;
    for (const DupGroup& group : m_groups)
        count += std::count_if(group.files.begin(), group.files.end(), [](const DupFile& file) { return file.selected; });
    return count;
}

qint64 DuplicatesModel::wasted() const
{
    qint64 total = 0;
    for (const DupGroup& group : m_groups)
        total += group.wasted();
    return total;
}

QFuture<void> DuplicatesModel::scan()
{
    DupFinder::Options options;
    options.pool = &m_walks;
    // The exclusions are captured by value when scan() is called, for use on the worker thread.
    options.leaveOut = [excluded = m_exclusions.current()](const QString& path) { return excluded.holds(path); };
    return m_scans.run(m_root, [options](const QString& root, auto& job) {
        Sha256::isAvailable(); // opens libcrypto here, off the main thread
        return DupFinder::find(root, [&job](const QString& text) { job.progress(text); }, job.stopToken(), options);
    });
}

void DuplicatesModel::applyGroups(QList<DupGroup> groups)
{
    setGroups(std::move(groups));
    // The phase moves to results even when libcrypto failed, so the failure is shown on the
    // results screen with whatever groups came back.
    setPhase(ScanPhase::results);
    if (!Sha256::isAvailable())
        setMessage(tr("Files could not be compared: libcrypto could not be loaded."));
}

void DuplicatesModel::toggle(const QUuid& group, const QUuid& file)
{
    // Both searches are linear; ids that match nothing return before any signal is emitted.
    const auto inGroup = std::find_if(m_groups.begin(), m_groups.end(), [&](const DupGroup& g) { return g.id == group; });
    if (inGroup == m_groups.end())
        return;
    const auto copy = std::find_if(inGroup->files.begin(), inGroup->files.end(),
                                   [&](const DupFile& f) { return f.id == file; });
    if (copy == inGroup->files.end())
        return;
    copy->selected = !copy->selected;
    // The ids are unchanged, so DupResults refreshes its cards in place rather than rebuilding
    // them.
    emit groupsChanged();
}

RemovalPlan DuplicatesModel::makePlan() const
{
    return DupPlan::make(m_groups);
}

QFuture<qint64> DuplicatesModel::trashSelected()
{
    const RemovalPlan plan = makePlan();
    // Whether the plan is wholly held is judged before the review, from the exclusions as they are
    // at that moment.
    const bool held = HeldPlan::isWhollyHeld(plan, m_exclusions);
    // The continuation runs in this object's context; a cancelled review gives no outcome and
    // leaves the message and groups as they were.
    return m_review(plan).then(this, [this, held](const std::optional<RemovalOutcome>& outcome) -> qint64 {
        if (!outcome)
            return 0;
        setMessage(held ? HeldPlan::message() : messageFor(*outcome));
        // Removed copies leave their groups, and any group left with fewer than two copies is
        // dropped; e.g. a group of 3 with 2 removed disappears.
        dropRemoved(*outcome);
        return outcome->freed;
    });
}

void DuplicatesModel::dropRemoved(const RemovalOutcome& outcome)
{
    // No signal when nothing was removed, so the cards are not refreshed needlessly.
    if (outcome.removed.isEmpty())
        return;
    for (DupGroup& group : m_groups)
        group.files.removeIf([&](const DupFile& file) { return outcome.removed.contains(file.url); });
    m_groups.removeIf([](const DupGroup& group) { return group.files.size() < 2; });
    emit groupsChanged();
}

#include "moc_DuplicatesModel.cpp"
