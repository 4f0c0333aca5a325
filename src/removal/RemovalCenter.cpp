/*
 * Runs removals one at a time. review() brings a plan to the object's own thread, where it becomes
 * the pending plan with a waiting promise tagged by a serial. confirm() then chains the stages
 * through one shared Removal record: an optional prelude, a history read when needed, the ordinary
 * pass off the main thread, then the administrator script on a worker, each resuming on the main
 * thread. finish() merges both passes into one outcome, records history and freed bytes, answers
 * the matching review and replays the reviews queued while working. The freed total is kept in
 * user defaults.
 */
#include "removal/RemovalCenter.h"

#include "platform/desktop/UserDefaults.h"
#include "removal/AdminPass.h"
#include "removal/AdminScript.h"
#include "removal/ChosenItems.h"
#include "removal/Exclusions.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryJournal.h"
#include "removal/OrdinaryPass.h"
#include "removal/RemovalGuard.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <utility>

namespace {

// Key of the running total of freed bytes in user defaults; read at construction and written by
// addFreed.
const QString kTotalFreedKey = QStringLiteral("totalFreed");

// Keeps, in order, the items whose needsAdmin equals the flag; splits the chosen items between the
// ordinary and administrator passes.
QList<PlanItem> itemsWhere(const QList<PlanItem>& items, bool needsAdmin)
{
    QList<PlanItem> matching;
    for (const PlanItem& item : items) {
        if (item.needsAdmin == needsAdmin)
            matching.append(item);
    }
    return matching;
}

// Drops the items RemovalGuard holds under the exclusions; applied when a review starts and again
// before the administrator pass, as the exclusions may change in between.
QList<PlanItem> withoutHeld(const QList<PlanItem>& items, const Exclusions& exclusions)
{
    QList<PlanItem> kept;
    for (const PlanItem& item : items) {
        if (!RemovalGuard::isHeld(item.path(), exclusions))
            kept.append(item);
    }
    return kept;
}

// Runs off the main thread: the chosen items, the ordinary pass over those that do
// not need administrator rights, and the administrator items left for later.
struct FirstStage
{
    OrdinaryPass::Result ordinary;
    QList<PlanItem> adminItems;
    QList<ChosenItems::Inner> inner; // taken along by another chosen item
};

// The items this application moved to a Trash that are still there, as its history tells.
QList<TrashedIdentity> ownTrashed(const QList<HistoryEntry>& history)
{
    QList<TrashedIdentity> items;
    for (const HistoryEntry& entry : history) {
        // An entry counts only while it names a trashed item and has not been restored.
        if (entry.trashedItem && !entry.restored)
            items.append(*entry.trashedItem);
    }
    return items;
}

FirstStage runFirstStage(const QList<PlanItem>& items, bool toTrash, const QString& module,
                         const Exclusions& exclusions, const OrdinaryPass::Remover& remover,
                         const QList<TrashedIdentity>& trashed, const QString& historyFile)
{
    const ChosenItems::Chosen chosen = ChosenItems::of(items, exclusions);
    const QList<PlanItem> ordinary = itemsWhere(chosen.items, false);
    // The journal is opened only when there is an ordinary item to remove; otherwise the pass gets
    // a null journal.
    std::optional<HistoryJournal> journal;
    if (!ordinary.isEmpty())
        journal.emplace(HistoryJournal::pathFor(historyFile));
    FirstStage first{OrdinaryPass::run(ordinary, toTrash, module, exclusions, remover, trashed,
                                       journal ? &*journal : nullptr),
                     {}, chosen.inner};
    // Administrator items are checked here, the last moment off the main thread
    // before their script is built.
    for (const PlanItem& item : itemsWhere(chosen.items, true)) {
        if (OrdinaryPass::passesCheck(item)) {
            first.adminItems.append(item);
        } else {
            // An administrator item that fails its check is reported as failed and counted as
            // kept, so finish() adds the plan's kept text to the message.
            first.ordinary.outcome.failed.append(item.url);
            ++first.ordinary.kept;
        }
    }
    return first;
}

// Adds the single result and finishes the promise, which completes the future handed out by
// review().
void resolve(const std::shared_ptr<QPromise<RemovalCenter::Answer>>& promise, const RemovalCenter::Answer& answer)
{
    promise->addResult(answer);
    promise->finish();
}

} // namespace

struct RemovalCenter::Removal
{
    quint64 reviewSerial = 0; // the review this removal answers; 0 when none waited
    RemovalPlan plan;
    FirstStage first;
    AdminPass::Result admin;
};

RemovalCenter::RemovalCenter(Pools& pools, UserDefaults& defaults, Exclusions& exclusions,
                             const QString& historyFile, QObject* parent)
    : RemovalCenter(pools, defaults, exclusions, historyFile, OrdinaryPass::removeItem, parent)
{
}

RemovalCenter::RemovalCenter(Pools& pools, UserDefaults& defaults, Exclusions& exclusions,
                             const QString& historyFile, OrdinaryPass::Remover remover, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_defaults(defaults)
    , m_exclusions(exclusions)
    , m_remover(std::move(remover))
    , m_history(historyFile)
    , m_totalFreed(defaults.value(kTotalFreedKey, 0).toLongLong())
{
}

// Promises still waiting, and those of reviews queued behind a removal, are answered with no
// outcome so that their futures finish.
RemovalCenter::~RemovalCenter()
{
    resumeWaiting(std::nullopt);
    for (const auto& later : std::exchange(m_afterRemoval, {}))
        resolve(later.second, std::nullopt);
}

QFuture<RemovalCenter::Answer> RemovalCenter::review(RemovalPlan plan)
{
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> future = promise->future();
    // A caller on another thread gets its future at once, while the plan is carried over to the
    // object's thread so that the review's state changes there.
    if (QThread::currentThread() == thread()) {
        startReview(std::move(plan), promise);
    } else {
        QMetaObject::invokeMethod(
            this, [this, plan = std::move(plan), promise]() { startReview(plan, promise); },
            Qt::QueuedConnection);
    }
    return future;
}

void RemovalCenter::startReview(RemovalPlan plan, std::shared_ptr<QPromise<Answer>> promise)
{
    // Items held by the exclusions are dropped first; a plan left empty is answered at once with
    // an empty outcome and never becomes pending.
    plan.items = withoutHeld(plan.items, m_exclusions);
    if (plan.items.isEmpty()) {
        resolve(promise, RemovalOutcome{});
        return;
    }
    // While a removal runs, the review is queued and started again by finish().
    if (m_working) {
        m_afterRemoval.append({std::move(plan), std::move(promise)});
        return;
    }
    // The older review is answered last, so that whatever its caller does next
    // already sees the new one in place.
    std::optional<Waiting> older = std::exchange(m_waiting, Waiting{++m_lastSerial, promise});
    setPending(std::move(plan));
    if (older)
        resolve(older->promise, std::nullopt);
}

void RemovalCenter::confirm(RemovalPlan plan)
{
    // One removal at a time, so that no second password prompt is ever started; a
    // plan confirmed meanwhile stays pending, to be confirmed again.
    if (m_working)
        return;
    // A history that refuses changes fails every included item with the refusal as message,
    // without starting a removal.
    if (const std::optional<QString>& refusal = m_history.refusal()) {
        refuse(std::move(plan), *refusal);
        return;
    }
    auto removal = std::make_shared<Removal>();
    // Remembers which review this removal answers, so that finish() closes only that one.
    removal->reviewSerial = m_waiting ? m_waiting->serial : 0;
    removal->plan = std::move(plan);
    // Working is set before the prelude starts, so a second confirm() returns early and new
    // reviews queue until finish() clears it.
    setWorking(true);
    runPrelude(removal);
}

void RemovalCenter::refuseChanges(const QString& reason)
{
    m_history.refuseChanges(reason);
}

void RemovalCenter::refuse(RemovalPlan plan, const QString& reason)
{
    RemovalOutcome outcome;
    for (const PlanItem& item : plan.items) {
        if (item.include)
            outcome.failed.append(item.url);
    }
    outcome.errorMessage = reason;
    std::optional<Waiting> waiting = std::exchange(m_waiting, std::nullopt);
    setPending(std::nullopt);
    if (waiting)
        resolve(waiting->promise, outcome);
}

void RemovalCenter::cancel()
{
    std::optional<Waiting> waiting = std::exchange(m_waiting, std::nullopt);
    setPending(std::nullopt);
    if (waiting)
        resolve(waiting->promise, std::nullopt);
}

void RemovalCenter::resumeWaiting(const Answer& answer)
{
    if (std::optional<Waiting> waiting = std::exchange(m_waiting, std::nullopt))
        resolve(waiting->promise, answer);
}

const QList<HistoryEntry>& RemovalCenter::history() const
{
    static const QList<HistoryEntry> none;
    return m_history.isLoaded() ? m_history.entries() : none;
}

void RemovalCenter::readHistory(std::function<void()> then)
{
    if (m_history.isLoaded()) {
        if (then)
            then();
        return;
    }
    if (then)
        m_afterHistoryRead.append(std::move(then));
    // Only the first caller starts a read; later callers only add their continuation, run once the
    // read lands.
    if (std::exchange(m_readingHistory, true))
        return;
    // A history of its 5,000 entries takes a while to read and decode; the file is
    // bounded by its reader, which refuses a larger one as unreadable.
    QtConcurrent::run(&m_pools.interactive(),
                      [path = m_history.filePath(), fold = !m_history.refusal()] {
                          // The journal is folded only while the history accepts changes;
                          // otherwise an empty fold is passed on.
                          RemovalHistory::Folded folded = fold ? RemovalHistory::foldJournal(path) : RemovalHistory::Folded{};
                          return std::pair(std::move(folded), HistoryFile::load(path));
                      })
        .then(this, [this](std::pair<RemovalHistory::Folded, HistoryFile::Loaded> read) {
            m_readingHistory = false;
            m_history.adopt(std::move(read.second)); // a record meanwhile read the file again
            m_history.noteFold(read.first);
            addFreed(m_history.takeRecoveredBytes());
            emit historyChanged();
            for (const std::function<void()>& next : std::exchange(m_afterHistoryRead, {}))
                next();
        });
}

void RemovalCenter::addFreed(qint64 bytes)
{
    // Zero or negative amounts change nothing and emit nothing.
    if (bytes < 1)
        return;
    m_totalFreed += bytes;
    m_defaults.setValue(kTotalFreedKey, m_totalFreed);
    emit totalFreedChanged();
}

void RemovalCenter::record(const QList<HistoryEntry>& entries)
{
    // historyChanged fires only when record() reports a change.
    if (m_history.record(entries))
        emit historyChanged();
}

std::optional<QString> RemovalCenter::restore(const HistoryEntry& entry)
{
    std::optional<QString> failure = m_history.restore(entry);
    if (!failure)
        emit historyChanged();
    return failure;
}

void RemovalCenter::clearHistory()
{
    // Clearing removes the entries shown: none before the history was read.
    if (!m_history.isLoaded())
        return;
    m_history.clear();
    emit historyChanged();
}

void RemovalCenter::setPending(std::optional<RemovalPlan> plan)
{
    // Clearing an already empty pending plan emits nothing; setting any plan emits, even an equal
    // one.
    if (!plan && !m_pending)
        return;
    m_pending = std::move(plan);
    emit pendingChanged();
}

void RemovalCenter::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    emit workingChanged();
}

void RemovalCenter::runPrelude(std::shared_ptr<Removal> removal)
{
    if (!removal->plan.prelude) {
        runOrdinaryPass(removal);
        return;
    }
    // The removal follows the prelude whatever it achieved, cancelled included.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, removal] {
        watcher->deleteLater();
        runOrdinaryPass(removal);
    });
    watcher->setFuture(removal->plan.prelude());
}

void RemovalCenter::runOrdinaryPass(std::shared_ptr<Removal> removal)
{
    // The pass needs the items this application trashed before, from the history.
    if (!m_history.isLoaded()) {
        // The continuation re-enters this method once the history is read, reaching the pass with
        // the entries loaded.
        readHistory([this, removal] { runOrdinaryPass(removal); });
        return;
    }
    const RemovalPlan& plan = removal->plan;
    // The exclusions go to the worker by reference, and the trashed items are taken from the
    // history as it stands now.
    QtConcurrent::run(&m_pools.interactive(), runFirstStage, plan.items, plan.toTrash, plan.module,
                      std::cref(m_exclusions), m_remover, ownTrashed(m_history.entries()), m_history.filePath())
        .then(this, [this, removal](FirstStage first) {
            removal->first = std::move(first);
            runAdminPass(removal);
        });
}

void RemovalCenter::runAdminPass(std::shared_ptr<Removal> removal)
{
    const RemovalPlan& plan = removal->plan;
    // Administrator items now held are dropped silently; refused ordinary items
    // follow them.
    const QList<PlanItem> items = withoutHeld(removal->first.adminItems, m_exclusions) + removal->first.ordinary.retry;
    // With nothing to remove and no administrator prelude, no script is built and the
    // administrator result stays empty.
    if (items.isEmpty() && plan.adminPrelude.isEmpty()) {
        finish(removal);
        return;
    }

    AdminScript::Context context = AdminScript::Context::current();
    context.ownTrashed = ownTrashed(m_history.entries());
    auto script = std::make_shared<AdminScript>(AdminScript::build(items, plan.adminPrelude, plan.toTrash, m_exclusions, context));
    // An empty script still goes through AdminPass::read, with no run result, so its outcome is
    // shaped the same way.
    if (script->text.isEmpty()) {
        removal->admin = AdminPass::read(*script, std::nullopt, plan.module);
        finish(removal);
        return;
    }
    // The password prompt and the script run on a worker: the window keeps drawing.
    QtConcurrent::run(&m_pools.scans(), Shell::runAdminReading, script->text, script->input)
        .then(this, [this, removal, script](const Shell::AdminResult& run) {
            removal->admin = AdminPass::read(*script, run, removal->plan.module);
            finish(removal);
        });
}

void RemovalCenter::finish(std::shared_ptr<Removal> removal)
{
    RemovalOutcome outcome = removal->first.ordinary.outcome;
    const AdminPass::Result& admin = removal->admin;
    outcome.removed.unite(admin.removed);
    outcome.freed += admin.freed;
    outcome.failed += admin.failed;
    // An administrator message replaces whatever message the ordinary pass left; the kept text and
    // the no-Trash reason are then put before it, and a history error after, joined by spaces.
    if (admin.message)
        outcome.errorMessage = admin.message;
    if (const qsizetype kept = removal->first.ordinary.kept; kept > 0) {
        const QString keptText = removal->plan.keptText(kept);
        outcome.errorMessage = outcome.errorMessage ? keptText + u' ' + *outcome.errorMessage : keptText;
    }
    ChosenItems::shareOuterResults(removal->first.inner, outcome);

    const QList<HistoryEntry> entries = removal->first.ordinary.entries + admin.entries;
    // An entry without a trashed path counts as deleted, any other as trashed: 5 entries with 2
    // trashed paths give deleted 3, trashed 2.
    outcome.deleted = std::count_if(entries.begin(), entries.end(), [](const HistoryEntry& e) { return !e.trashedPath; });
    outcome.trashed = entries.size() - outcome.deleted;
    if (const QString& noTrash = removal->first.ordinary.noTrashReason; !noTrash.isEmpty())
        outcome.errorMessage = outcome.errorMessage ? noTrash + u' ' + *outcome.errorMessage : noTrash;
    record(entries);
    addFreed(outcome.freed);
    // The journal is marked counted only when the ordinary pass wrote entries, after their freed
    // bytes were added.
    if (!removal->first.ordinary.entries.isEmpty())
        HistoryJournal(HistoryJournal::pathFor(m_history.filePath())).noteCounted();
    m_history.settleJournal();
    addFreed(m_history.takeRecoveredBytes());
    // Nothing is reported as recorded that is not in the file.
    if (!entries.isEmpty() && historyError())
        outcome.errorMessage = outcome.errorMessage ? *outcome.errorMessage + u' ' + *historyError() : *historyError();
    setWorking(false);

    // Only the review this removal was confirmed for is closed and answered: one
    // cancelled meanwhile is over, and a newer one stays pending.
    if (m_waiting && m_waiting->serial == removal->reviewSerial) {
        std::optional<Waiting> waiting = std::exchange(m_waiting, std::nullopt);
        setPending(std::nullopt);
        resolve(waiting->promise, outcome);
    }
    // Reviews queued during the removal start now, in order: the first becomes pending and each
    // later one replaces it, answering the one before with no outcome.
    for (auto& later : std::exchange(m_afterRemoval, {}))
        startReview(std::move(later.first), std::move(later.second));
}

#include "moc_RemovalCenter.cpp"
