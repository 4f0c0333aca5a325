/*
 * Holds the startup items of the last scan and runs scans and removals for the screen. Every scan
 * goes through one JobRunner with the fixed key 0. The runner's started hook moves the phase on.
 * Its apply hook filters the result through the never-touch list, replaces the items and sets the
 * phase to results. A removal runs on the scan pool, its outcome text becomes the message, and
 * rescanAfter then chains the scans that refresh the list.
 */
#include "startup/StartupModel.h"

#include "platform/files/Paths.h"
#include "platform/files/UserIds.h"
#include "platform/formats/DpkgSignatures.h"
#include "removal/Exclusions.h"
#include "startup/StartupRemoval.h"
#include "startup/StartupScan.h"
#include "util/JobRunner.h"
#include "util/Pools.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// One collection at a time: the scan has no input, so every scan asked for while
// one runs joins it.
struct StartupModel::Scans
{
    // started moves the phase on from its current value; progress is left empty, so no progress is
    // reported; apply hands over the collected list.
    Scans(StartupModel* model, QThreadPool& pool)
        : runner(model, pool, {.started = [model](const int&) { model->setPhase(ScanPhases::started(model->phase())); },
                               .progress = {},
                               .apply = [model](QList<StartupItem> items) { model->apply(std::move(items)); }})
    {
    }

    JobRunner<int, QList<StartupItem>> runner;
};

StartupModel::Services StartupModel::Services::system()
{
    // signatures is a factory, so each scan builds its own provider over the package database
    // under the sysroot's root.
    return {ToolRunner::runPlain, Shell::runAdminReading,
            [] { return std::make_unique<DpkgSignatures>(Paths::underSysroot(QStringLiteral("/"))); }};
}

StartupModel::StartupModel(Pools& pools, Exclusions& exclusions, Services services, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_exclusions(exclusions)
    , m_services(std::move(services))
    , m_scans(std::make_unique<Scans>(this, pools.scans()))
{
}

StartupModel::~StartupModel() = default;

int StartupModel::flaggedCount() const
{
    // Counts over the items left after the exclusion filter, so excluded items never add to the
    // header's count.
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [](const StartupItem& item) { return item.verdict.isFlagged(); }));
}

QFuture<void> StartupModel::scan()
{
    // The job captures only the signature factory, not the model. The provider lives for this one
    // collection, and the stop token lets a stopped job end early.
    return m_scans->runner.run(0, [signatures = m_services.signatures](const int&, auto& job) {
        const std::unique_ptr<CodeSignature::Provider> provider = signatures();
        return StartupScan::collect(*provider, job.stopToken());
    });
}

// Items on the user's never-touch list are not offered.
void StartupModel::apply(QList<StartupItem> items)
{
    // The never-touch test goes by the item's file path.
    items.removeIf([this](const StartupItem& item) { return m_exclusions.isExcluded(item.plist); });
    m_items = std::move(items);
    emit itemsChanged();
    setPhase(ScanPhase::results);
}

QFuture<void> StartupModel::remove(const StartupItem& item)
{
    // The never-touch list is read again now: it may have changed since the scan.
    if (m_exclusions.isExcluded(item.plist)) {
        return rescanAfter(QtFuture::makeReadyFuture(QStringLiteral("Not removed: ") + item.label
                                                     + QStringLiteral(" is on your never-touch list.")));
    }
    // The task gets its own copies of services and item. uid is the real user id, read on the main
    // thread when the removal is asked for.
    return rescanAfter(QtConcurrent::run(&m_pools.scans(), [services = m_services, item, &exclusions = m_exclusions,
                                                            uid = UserIds::real()] {
        return StartupRemoval::remove(item, services, exclusions, uid);
    }));
}

// A collection that was running during the removal may still list the item, so
// it is waited for and a fresh one follows.
QFuture<void> StartupModel::rescanAfter(QFuture<QString> outcome)
{
    // The promise is shared because several continuations hold it. It is started at once, so the
    // returned future stays pending until the fresh scan has been applied.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    outcome.then(this, [this, promise](const QString& text) {
        setMessage(text);
        auto fresh = [this, promise] { scan().then(this, [promise] { promise->finish(); }); };
        // Example: a scan is running, so scan() joins it; once that scan is applied, fresh starts
        // a new scan, and applying that one finishes the promise.
        if (m_scans->runner.isRunning())
            scan().then(this, fresh);
        else
            fresh();
    });
    return promise->future();
}

void StartupModel::setPhase(ScanPhase phase)
{
    // phaseChanged is emitted only on a real change.
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

void StartupModel::setMessage(const QString& message)
{
    // No comparison is made here, so the same text twice still emits messageChanged.
    m_message = message;
    emit messageChanged();
}

#include "moc_StartupModel.cpp"
