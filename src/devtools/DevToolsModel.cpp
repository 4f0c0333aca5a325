/*
 * Holds what the developer clean-up screen shows: found groups of entries with their selection,
 * the project age filter, the three tool states, the scan phase, the last removal report and a
 * command waiting for confirmation. Background jobs run on the scan pool, each stamped with the
 * next value of m_runs, and their results come back through the runners' apply callbacks. A scan
 * reports progress into setPhase, and a 150 ms timer shows the folder being walked. The results
 * are applied through applyGroups, which then starts the three tool reads. Services are injected,
 * so the scan and reader functions can be replaced.
 */
#include "devtools/DevToolsModel.h"

#include "devtools/DevCaches.h"
#include "devtools/DevCommands.h"
#include "devtools/DevProjects.h"
#include "devtools/DevReaders.h"
#include "devtools/DevToolsScan.h"
#include "devtools/DevXcode.h"
#include "platform/files/DirWalk.h"
#include "platform/files/Paths.h"
#include "removal/Exclusions.h"
#include "util/Pools.h"
#include "util/Text.h"

#include <algorithm>

namespace {

// Negative sizes count as zero.
qint64 sizeSum(const QList<DevEntry>& entries)
{
    qint64 sum = 0;
    for (const DevEntry& entry : entries)
        sum += std::max<qint64>(entry.size, 0);
    return sum;
}

// Returns empty text when nothing was removed and nothing failed. With 3 removed and 1 failed, the
// failure sentence is added after the removal sentence.
QString outcomeReport(const RemovalOutcome& outcome)
{
    if (outcome.removed.isEmpty() && outcome.failed.isEmpty())
        return {};
    QString report = QStringLiteral("Removed %1 item(s), %2 freed.").arg(outcome.removed.size()).arg(formatBytes(outcome.freed));
    if (!outcome.failed.isEmpty())
        report += QStringLiteral(" %1 could not be removed.").arg(outcome.failed.size());
    return report;
}

} // namespace

// The clock is copied into the lambdas, but the exclusions and the thread pool are captured by
// reference, so both must outlive the services. readBrew uses its default 180 s time-out.
DevToolsModel::Services DevToolsModel::Services::real(const Clock& clock, const Exclusions& exclusions,
                                                     QThreadPool& walks)
{
    Services services;
    services.findProjects = [clock, &exclusions, &walks](DevWalkProgress& progress, std::stop_token stop) {
        return DevProjects::find(Paths::home(), progress, clock(), exclusions.current(), walks,
                                 DevGitTracked::Git::installed(), std::move(stop));
    };
    services.xcodeGroups = [clock] { return DevXcode::groups(clock()); };
    services.cacheEntries = &DevCaches::entries;
    services.measure = [&walks](const QStringList& paths, const std::function<void()>& measuredOne,
                                std::stop_token stop) {
        return DirWalk::allocatedSizes(paths, &walks, std::move(stop), [&](int) { measuredOne(); });
    };
    services.readSimulators = &DevReaders::readSimulators;
    services.readBrew = [] { return DevReaders::readBrew(); };
    services.readDocker = &DevReaders::readDocker;
    return services;
}

DevToolsModel::DevToolsModel(Pools& pools, Exclusions& exclusions, ReviewStep review, Services services, Clock clock,
                             QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_review(std::move(review))
    , m_services(std::move(services))
    , m_clock(std::move(clock))
    , m_scans(this, pools.scans(), {.started = {},
                                    .progress = [this](const DevPhase& phase) {
                                        // A phase that is not scanning, or a scanning phase with a
                                        // new message, stops the timer, so the job's own phases
                                        // are not overwritten by folder paths.
                                        if (phase.kind != DevPhase::Kind::scanning || phase.message != m_phase.message)
                                            m_watcher.stop();
                                        setPhase(phase);
                                    },
                                    .apply = [this](QList<DevGroup> found) { applyGroups(std::move(found)); }})
    , m_simulatorLoads(this, pools.scans(), {.apply = [this](DevSimulatorState state) {
                                                 m_simulators = std::move(state);
                                                 emit simulatorsChanged();
                                             }})
    , m_brewLoads(this, pools.scans(), {.apply = [this](DevBrewState state) {
                                            m_brew = std::move(state);
                                            emit brewChanged();
                                        }})
    , m_dockerLoads(this, pools.scans(), {.apply = [this](DevDockerState state) {
                                              m_docker = std::move(state);
                                              emit dockerChanged();
                                          }})
    , m_simulatorCaches(this, pools.scans(), {.apply = [this](std::optional<DevGroup> fresh) {
                                                  // A result arriving after the group has left the
                                                  // list, or an empty result, is dropped; only the
                                                  // entries are replaced, so the group's expanded flag
                                                  // is kept.
                                                  DevGroup* shown = group(DevToolsScan::simulatorCachesId);
                                                  if (!fresh || !shown)
                                                      return;
                                                  shown->entries = fresh->entries;
                                                  emit groupsChanged();
                                                  emit selectionChanged();
                                              }})
{
    // While scanning, the timer shows the path the walk is currently in; an empty path leaves the
    // phase as it is.
    m_watcher.setInterval(150);
    connect(&m_watcher, &QTimer::timeout, this, [this] {
        const QString text = m_walk ? m_walk->current() : QString();
        if (m_phase.kind == DevPhase::Kind::scanning && !text.isEmpty())
            setPhase(DevPhase::scanning(text));
    });
}

QList<DevGroup> DevToolsModel::groups(DevSection section) const
{
    QList<DevGroup> found;
    for (const DevGroup& each : m_groups) {
        if (each.section == section)
            found.append(each);
    }
    return found;
}

void DevToolsModel::setProjectFilter(int days)
{
    if (m_projectFilter == days)
        return;
    m_projectFilter = days;
    emit projectFilterChanged();
    emit selectionChanged();
}

void DevToolsModel::clearPendingCommand()
{
    if (!m_pendingCommand)
        return;
    m_pendingCommand.reset();
    emit pendingCommandChanged();
}

// Only project groups are filtered, and only when the filter is positive. Entries without a change
// date are always kept. With a 30-day filter, an entry changed 29 whole days ago is hidden and one
// changed 30 days ago is kept.
QList<DevEntry> DevToolsModel::visible(const DevGroup& shown) const
{
    if (shown.section != DevSection::projects || m_projectFilter <= 0)
        return shown.entries;
    const QDateTime now = m_clock();
    QList<DevEntry> kept;
    for (const DevEntry& entry : shown.entries) {
        if (!entry.lastChanged || DevProjects::wholeDaysSince(*entry.lastChanged, now) >= m_projectFilter)
            kept.append(entry);
    }
    return kept;
}

// Counts every entry of every group, ignoring both the filter and the selection.
qint64 DevToolsModel::total() const
{
    qint64 sum = 0;
    for (const DevGroup& each : m_groups)
        sum += sizeSum(each.entries);
    return sum;
}

// Selected entries hidden by the project filter are left out, so a clean-up never removes what is
// not on screen.
QList<DevEntry> DevToolsModel::selectedEntries() const
{
    QList<DevEntry> selected;
    for (const DevGroup& each : m_groups) {
        for (const DevEntry& entry : visible(each)) {
            if (entry.selected)
                selected.append(entry);
        }
    }
    return selected;
}

qint64 DevToolsModel::selectedTotal() const
{
    return sizeSum(selectedEntries());
}

// The runner gets a copy of the services and the current exclusions, so later changes do not
// affect a scan already running. The walk progress object is shared between the job and the timer.
QFuture<void> DevToolsModel::scan()
{
    setLastResult({});
    if (!m_groups.isEmpty()) {
        // The signals are emitted only when there was something to clear.
        m_groups.clear();
        emit groupsChanged();
        emit selectionChanged();
    }
    setPhase(DevPhase::scanning(QStringLiteral("Looking through your home folder…")));
    m_walk = std::make_shared<DevWalkProgress>();
    m_watcher.start();
    return m_scans.run(++m_runs, [services = m_services, walk = m_walk,
                                  excluded = m_exclusions.current()](const quint64&, auto& job) {
        return DevToolsScan::findAll(services, *walk, excluded, [&job](DevPhase phase) { job.progress(std::move(phase)); }, job.stopToken());
    });
}

void DevToolsModel::applyGroups(QList<DevGroup> found)
{
    // The timer is stopped before the walk is dropped, so it never reads a walk that no longer
    // exists. Each finished scan then starts all three tool reads again.
    m_watcher.stop();
    m_walk.reset();
    m_groups = std::move(found);
    emit groupsChanged();
    emit selectionChanged();
    setPhase(DevPhase::results());
    loadTools();
}

DevGroup* DevToolsModel::group(const QString& id)
{
    // The pointer goes into m_groups and stays valid only until that list is reassigned or changes
    // size.
    const auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const DevGroup& each) { return each.id == id; });
    return found == m_groups.end() ? nullptr : &*found;
}

void DevToolsModel::toggle(const QString& groupId, const QUuid& entryId)
{
    DevGroup* shown = group(groupId);
    if (!shown)
        return;
    const auto entry = std::find_if(shown->entries.begin(), shown->entries.end(),
                                    [&](const DevEntry& each) { return each.id == entryId; });
    if (entry == shown->entries.end())
        return;
    entry->selected = !entry->selected;
    emit groupsChanged();
    emit selectionChanged();
}

// Only entries the filter shows change; hidden entries keep their selection.
void DevToolsModel::setAll(const QString& groupId, bool selected)
{
    DevGroup* shown = group(groupId);
    if (!shown)
        return;
    QSet<QUuid> ids;
    for (const DevEntry& entry : visible(*shown))
        ids.insert(entry.id);
    for (DevEntry& entry : shown->entries) {
        if (ids.contains(entry.id))
            entry.selected = selected;
    }
    emit groupsChanged();
    emit selectionChanged();
}

void DevToolsModel::toggleExpanded(const QString& groupId)
{
    if (DevGroup* shown = group(groupId)) {
        shown->expanded = !shown->expanded;
        emit groupsChanged();
    }
}

// An empty selection finishes at once, without a review. Each selected entry becomes one plan item
// with its size clamped at zero. Removed entries are applied only when the review gives an
// outcome.
QFuture<void> DevToolsModel::reviewAndClean()
{
    const QList<DevEntry> selected = selectedEntries();
    if (selected.isEmpty())
        return QtFuture::makeReadyFuture();
    RemovalPlan plan;
    plan.title = QStringLiteral("Developer Tools cleanup");
    plan.module = QStringLiteral("Developer Tools");
    plan.toTrash = true;
    plan.allowPermanent = true;
    for (const DevEntry& entry : selected) {
        PlanItem item;
        item.url = entry.url;
        item.size = std::max<qint64>(entry.size, 0);
        item.reason = entry.reason;
        plan.items.append(item);
    }
    return m_review(plan).then(this, [this](const std::optional<RemovalOutcome>& outcome) {
        if (outcome)
            applyOutcome(*outcome);
    });
}

// Entries are removed by URL from every group, and the report is set even when nothing was
// removed.
void DevToolsModel::applyOutcome(const RemovalOutcome& outcome)
{
    if (!outcome.removed.isEmpty()) {
        for (DevGroup& each : m_groups)
            each.entries.removeIf([&](const DevEntry& entry) { return outcome.removed.contains(entry.url); });
        emit groupsChanged();
        emit selectionChanged();
    }
    setLastResult(outcomeReport(outcome));
}

void DevToolsModel::loadTools()
{
    loadSimulators();
    loadBrew();
    loadDocker();
}

// The status changes to checking and is emitted before the job starts, so the card shows its
// spinner while the previous lists stay in the state.
QFuture<void> DevToolsModel::loadSimulators()
{
    m_simulators.status = DevToolStatus::checking();
    emit simulatorsChanged();
    return m_simulatorLoads.run(++m_runs, [read = m_services.readSimulators](const quint64&, auto&) { return read(); });
}

QFuture<void> DevToolsModel::loadBrew()
{
    m_brew.status = DevToolStatus::checking();
    emit brewChanged();
    return m_brewLoads.run(++m_runs, [read = m_services.readBrew](const quint64&, auto&) { return read(); });
}

QFuture<void> DevToolsModel::loadDocker()
{
    m_docker.status = DevToolStatus::checking();
    emit dockerChanged();
    return m_dockerLoads.run(++m_runs, [read = m_services.readDocker](const quint64&, auto&) { return read(); });
}

QFuture<void> DevToolsModel::refresh(DevRefresh tool)
{
    switch (tool) {
    case DevRefresh::brew:
        return loadBrew();
    case DevRefresh::docker:
        return loadDocker();
    case DevRefresh::simulators:
        break;
    }
    // A simulators refresh also measures the simulator caches again, after the load has finished;
    // unwrap turns the nested future into one.
    return loadSimulators().then(this, [this] { return refreshSimulatorCaches(); }).unwrap();
}

QFuture<void> DevToolsModel::refreshSimulatorCaches()
{
    return m_simulatorCaches.run(++m_runs, [services = m_services, excluded = m_exclusions.current()](
                                               const quint64&, auto& job) -> std::optional<DevGroup> {
        return DevToolsScan::simulatorCaches(services, excluded, job.stopToken());
    });
}

void DevToolsModel::confirmDeleteUnavailable()
{
    setPending(DevCommands::deleteUnavailable(m_simulators));
}

void DevToolsModel::confirmBrewCleanup()
{
    setPending(DevCommands::brewCleanup(m_brew));
}

void DevToolsModel::confirmDockerBuildCache()
{
    setPending(DevCommands::dockerBuildCache(m_docker));
}

void DevToolsModel::confirmDockerSystemPrune()
{
    setPending(DevCommands::dockerSystemPrune(m_docker));
}

void DevToolsModel::confirmDockerVolumes()
{
    setPending(DevCommands::dockerVolumes(m_docker));
}

// Always emits, even when the same command is set again.
void DevToolsModel::setPending(DevCommand command)
{
    m_pendingCommand = std::move(command);
    emit pendingCommandChanged();
}

void DevToolsModel::setPhase(DevPhase phase)
{
    // Equal phases do not emit, so repeated timer ticks on the same path cause no redraw.
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void DevToolsModel::setLastResult(const QString& text)
{
    if (m_lastResult == text)
        return;
    m_lastResult = text;
    emit lastResultChanged();
}

#include "moc_DevToolsModel.cpp"
