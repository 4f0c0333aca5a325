#pragma once

#include "devtools/DevToolsScan.h"
#include "devtools/DevBrewState.h"
#include "devtools/DevCommand.h"
#include "devtools/DevDockerState.h"
#include "devtools/DevGroup.h"
#include "devtools/DevPhase.h"
#include "devtools/DevSimulatorState.h"
#include "devtools/DevWalkProgress.h"
#include "removal/ReviewStep.h"
#include "util/JobRunner.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class Exclusions;
class Pools;

// The Developer Tools module: the scan for rebuildable developer data with its
// measurement, the groups found with their ticks and the project age filter, the
// removal of the ticked entries through the review, and the states of the
// simulator tools, Homebrew and Docker with their prepared clean-up commands.
// Main thread only.
class DevToolsModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Where the scan and the tool readers reach the disk and the tools; blocking,
    // called off the main thread.
    struct Services : DevToolsScan::Sources
    {
        std::function<DevSimulatorState()> readSimulators;
        std::function<DevBrewState()> readBrew;
        std::function<DevDockerState()> readDocker;

        // Walks hand their helpers to `walks`, which outlives the services.
        static Services real(const Clock& clock, const Exclusions& exclusions, QThreadPool& walks);
    };

    DevToolsModel(Pools& pools, Exclusions& exclusions, ReviewStep review, Services services, Clock clock,
                  QObject* parent = nullptr);

    const DevPhase& phase() const { return m_phase; }
    const QList<DevGroup>& groups() const { return m_groups; }
    QList<DevGroup> groups(DevSection section) const;
    int projectFilter() const { return m_projectFilter; }
    void setProjectFilter(int days);
    const DevSimulatorState& simulators() const { return m_simulators; }
    const DevBrewState& brew() const { return m_brew; }
    const DevDockerState& docker() const { return m_docker; }
    const std::optional<DevCommand>& pendingCommand() const { return m_pendingCommand; }
    void clearPendingCommand();
    // The report of the last clean-up; empty when there is none.
    QString lastResult() const { return m_lastResult; }

    // The group's entries the age filter lets through.
    QList<DevEntry> visible(const DevGroup& group) const;
    qint64 total() const;
    QList<DevEntry> selectedEntries() const;
    qint64 selectedTotal() const;

    // Finds, measures and lists everything anew, then reads the tools.
    QFuture<void> scan();
    void toggle(const QString& group, const QUuid& entry);
    void setAll(const QString& group, bool selected);
    void toggleExpanded(const QString& group);
    // Hands the ticked visible entries to the review and drops what it removed.
    QFuture<void> reviewAndClean();
    // Reads one tool's state again (for simulators, also the simulator caches).
    QFuture<void> refresh(DevRefresh tool);

    // Prepare a tool clean-up as the pending command; nothing runs.
    void confirmDeleteUnavailable();
    void confirmBrewCleanup();
    void confirmDockerBuildCache();
    void confirmDockerSystemPrune();
    void confirmDockerVolumes();


signals:
    void phaseChanged();
    void groupsChanged();
    void selectionChanged();
    void projectFilterChanged();
    void simulatorsChanged();
    void brewChanged();
    void dockerChanged();
    void pendingCommandChanged();
    void lastResultChanged();

private:
    void setPhase(DevPhase phase);
    void setLastResult(const QString& text);
    void setPending(DevCommand command);
    void applyGroups(QList<DevGroup> groups);
    void applyOutcome(const RemovalOutcome& outcome);
    void loadTools();
    QFuture<void> loadSimulators();
    QFuture<void> loadBrew();
    QFuture<void> loadDocker();
    QFuture<void> refreshSimulatorCaches();
    DevGroup* group(const QString& id);

    Exclusions& m_exclusions;
    ReviewStep m_review;
    Services m_services;
    Clock m_clock;
    DevPhase m_phase;
    QList<DevGroup> m_groups;
    int m_projectFilter = 0;
    DevSimulatorState m_simulators;
    DevBrewState m_brew;
    DevDockerState m_docker;
    std::optional<DevCommand> m_pendingCommand;
    QString m_lastResult;
    std::shared_ptr<DevWalkProgress> m_walk;
    QTimer m_watcher;
    quint64 m_runs = 0;
    JobRunner<quint64, QList<DevGroup>, DevPhase> m_scans;
    JobRunner<quint64, DevSimulatorState> m_simulatorLoads;
    JobRunner<quint64, DevBrewState> m_brewLoads;
    JobRunner<quint64, DevDockerState> m_dockerLoads;
    JobRunner<quint64, std::optional<DevGroup>> m_simulatorCaches;
};
