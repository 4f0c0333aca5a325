/*
 * Runs the junk scan on a pool through JobRunner, gathering one JunkCategory per table spec into
 * m_categories, and tells the screens where it stands through the Phase value and three change
 * signals. A scan resets the list and counts a new generation in startScan, appends each finished
 * category in addCategory, and ends in the results phase. clean() builds a RemovalPlan from the
 * selected items, hands it to the review step and turns the outcome into a phase and a message.
 * The generation number lets that late answer see whether a newer scan replaced the list in the
 * meantime. The toggle methods edit selection and expansion in place.
 */
#include "cleanup/CleanupModel.h"

#include "cleanup/JunkScan.h"
#include "cleanup/JunkTable.h"
#include "platform/files/Paths.h"
#include "platform/processes/FileInUse.h"
#include "removal/HeldPlan.h"
#include "removal/RemovalReport.h"
#include "util/Pools.h"

#include <memory>

namespace {

const QString kSafeSuffix = QStringLiteral(". Safe to remove — it is rebuilt automatically when needed.");
const QString kReviewSuffix = QStringLiteral(". Review this one: it may contain things you want to keep.");

QString reasonFor(const JunkSpec& spec)
{
    // Any safety other than safe gets the review sentence.
    return spec.detail + (spec.safety == Safety::safe ? kSafeSuffix : kReviewSuffix);
}

} // namespace

CleanupModel::CleanupModel(Pools& pools, Exclusions& exclusions, ReviewStep review, QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_walks(pools.walks())
    , m_review(std::move(review))
    , m_scans(this, pools.scans(), {.started = [this](const QString&) { startScan(); },
                                    .progress = [this](const JunkCategory& category) { addCategory(category); },
                                    .apply = [this](NoResult) { setPhase(Phase::results); }})
{
}

CleanupModel::~CleanupModel() = default;

qint64 CleanupModel::total() const
{
    qint64 sum = 0;
    for (const JunkCategory& category : m_categories)
        sum += category.totalSize();
    return sum;
}

qint64 CleanupModel::selectedTotal() const
{
    qint64 sum = 0;
    for (const JunkCategory& category : m_categories)
        sum += category.selectedSize();
    return sum;
}

void CleanupModel::setPhase(const Phase& phase)
{
    // Phases compare field by field, so setting an equal phase emits nothing.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

QFuture<void> CleanupModel::scan()
{
    // The worker captures only the exclusions and the walk pool, not this; it checks for a stop
    // between categories, and the stop token lets a single category's scan end partway.
    return m_scans.run(Paths::home(), [&exclusions = m_exclusions, &walks = m_walks](const QString&, auto& job) {
        for (const JunkSpec& spec : JunkTable::specs()) {
            if (job.stopRequested())
                break;
            job.progress(JunkScan::scan(spec, exclusions, walks, job.stopToken()));
        }
        return NoResult{};
    });
}

void CleanupModel::startScan()
{
    // Bumped before the list is cleared, so a clean still waiting on its review sees that its list
    // was replaced.
    ++m_scanGeneration;
    m_categories.clear();
    emit categoriesChanged();
    setMessage({});
    // The table must hold at least one spec.
    setPhase(Phase::scanningCategory(JunkTable::specs().first().title));
}

// Each category arrives as it is done; the step text moves on to the next one.
void CleanupModel::addCategory(const JunkCategory& category)
{
    m_categories.append(category);
    emit categoriesChanged();
    // After 3 of 8 categories, the step shows the title of spec 3, the fourth; after the last, the
    // phase stays until apply sets results.
    if (m_categories.size() < JunkTable::specs().size())
        setPhase(Phase::scanningCategory(JunkTable::specs().at(m_categories.size()).title));
}

RemovalPlan CleanupModel::makePlan(bool toTrash) const
{
    return planOf(m_categories, toTrash);
}

RemovalPlan CleanupModel::planOf(const QList<JunkCategory>& categories, bool toTrash, FileLease::Asker lease)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Clean junk");
    plan.module = QStringLiteral("Cleanup");
    plan.toTrash = toTrash;
    plan.allowPermanent = true;
    // One judge for the whole removal: where the kernel keeps no leases, the process
    // list is read once, as the first such item is about to go.
    const auto inUse = std::make_shared<FileInUse>(lease);
    for (const JunkCategory& category : categories) {
        const QString reason = reasonFor(category.spec);
        for (const JunkItem& item : category.items) {
            if (!item.selected)
                continue;
            PlanItem planItem;
            planItem.url = item.url;
            planItem.size = item.size;
            planItem.reason = reason;
            planItem.permanentOnly = category.spec.permanent;
            // A log a program has opened since the scan is left to it.
            if (item.closedOnly) {
                // The path is captured when the plan is built; the check runs later, just before
                // removal, and keeps the item only when it is closed.
                planItem.check = [inUse, path = planItem.path()] {
                    return inUse->of(path) == FileInUse::Verdict::closed;
                };
            }
            plan.items.append(planItem);
        }
    }
    return plan;
}

// A scan started while the review was open owns the phase by the time the review
// answers: then only the removed items leave the lists.
QFuture<qint64> CleanupModel::clean(bool toTrash)
{
    const RemovalPlan plan = makePlan(toTrash);
    // A clean started while another is in review would otherwise restore the cleaning phase and
    // leave the screen stuck; results is used instead.
    const Phase before = m_phase.kind == Phase::cleaning ? Phase(Phase::results) : m_phase;
    const quint64 generation = m_scanGeneration;
    // Worked out before the review, from the plan as it is handed over.
    const bool held = HeldPlan::isWhollyHeld(plan, m_exclusions);
    const bool planned = !plan.items.isEmpty();
    setMessage({});
    setPhase(Phase::cleaning);
    return m_review(plan)
        .then(this,
              [this, before, generation, held, planned](const std::optional<RemovalOutcome>& outcome) -> qint64 {
                  if (outcome)
                      dropRemoved(outcome->removed);
                  // A newer scan owns the phase and message, so only the bytes freed are returned.
                  if (generation != m_scanGeneration)
                      return outcome ? outcome->freed : 0;
                  if (!outcome || held) {
                      // Every selected item was refused: back to the list, saying why.
                      setMessage(outcome ? HeldPlan::message() : QString());
                      setPhase(before);
                      return 0;
                  }
                  // An empty plan that removed nothing is not an error and goes on to the done
                  // phase with 0 freed.
                  if (planned && outcome->removed.isEmpty()) {
                      // Not one item went: the list still holds them all, and says why.
                      setMessage(RemovalReport::nothingRemoved(*outcome));
                      setPhase(before);
                      return 0;
                  }
                  // Trashed only when something went to a Trash and nothing was deleted outright;
                  // a mix counts as not trashed.
                  const bool trashed = outcome->trashed > 0 && outcome->deleted == 0;
                  setPhase(Phase::doneWith(outcome->freed, int(outcome->failed.size()), trashed,
                                           int(outcome->removed.size()), RemovalReport::problems(*outcome)));
                  return outcome->freed;
              })
        .onCanceled(this, [this, before, generation]() -> qint64 {
            if (generation == m_scanGeneration)
                setPhase(before);
            return 0;
        });
}

void CleanupModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void CleanupModel::dropRemoved(const QSet<QUrl>& removed)
{
    // An empty set changes nothing and emits no signal.
    if (removed.isEmpty())
        return;
    for (JunkCategory& category : m_categories)
        category.items.removeIf([&](const JunkItem& item) { return removed.contains(item.url); });
    emit categoriesChanged();
}

JunkCategory* CleanupModel::category(const QString& id)
{
    for (JunkCategory& category : m_categories) {
        // The pointer is into m_categories and holds only until the list changes.
        if (category.id() == id)
            return &category;
    }
    return nullptr;
}

void CleanupModel::toggleItem(const QString& categoryId, const QUuid& itemId)
{
    JunkCategory* found = category(categoryId);
    if (!found)
        return;
    for (JunkItem& item : found->items) {
        // An unknown category or item id does nothing and emits no signal.
        if (item.id == itemId) {
            item.selected = !item.selected;
            emit categoriesChanged();
            return;
        }
    }
}

void CleanupModel::toggleCategory(const QString& categoryId)
{
    JunkCategory* found = category(categoryId);
    if (!found || found->items.isEmpty())
        return;
    // With 2 of 3 items selected all are selected; with all 3 selected all are cleared.
    const bool select = !found->allSelected();
    for (JunkItem& item : found->items)
        item.selected = select;
    emit categoriesChanged();
}

void CleanupModel::setExpanded(const QString& categoryId, bool expanded)
{
    JunkCategory* found = category(categoryId);
    if (!found || found->expanded == expanded)
        return;
    found->expanded = expanded;
    emit categoriesChanged();
}

#include "moc_CleanupModel.cpp"
