#pragma once

#include "hardware/HardwareProbes.h"
#include "performance/PerformanceModel.h"
#include "platform/processes/BrowserProcesses.h"

#include <QObject>

#include <functional>
#include <memory>

class CleanupModel;
class DevToolsModel;
class DozozEdorModel;
class DuplicatesModel;
class Exclusions;
class HardwareModel;
class LargeFilesModel;
class Pools;
class PrivacyModel;
class RemovalCenter;
class SimilarPhotosModel;
class SmartScan;
class StartupModel;
class UninstallerModel;
class UpdaterModel;

// The module models, made from the services the app made once. A model whose
// results survive leaving its screen lives as long as this object; Smart Scan's
// flow, Performance, Similar Photos, Privacy, Developer Tools, the App Updater and
// Battery & Hardware start afresh on every visit, so theirs are made on demand and
// owned by the caller. Main thread only.
class AppModels : public QObject
{
    Q_OBJECT

public:
    // What the models read of the machine itself, beside the user's files and the
    // system folders: the hardware, and the processes running. The machine's own
    // unless a caller stands others in.
    struct Machine
    {
        HardwareProbes::Sources hardware;
        // Every process running (which applications are open), and the user's own
        // (which browsers are); any thread.
        std::function<QList<ProcessList::Process>()> processes = [] { return ProcessList::list(); };
        std::function<QList<ProcessList::Process>()> userProcesses = BrowserProcesses::mine;
        std::function<PerformanceModel::Services(Pools&)> performance = PerformanceModel::Services::system;
    };

    // `pools`, `exclusions` and `removal` must outlive the models.
    AppModels(Pools& pools, Exclusions& exclusions, RemovalCenter& removal, QObject* parent = nullptr);
    AppModels(Pools& pools, Exclusions& exclusions, RemovalCenter& removal, Machine machine, QObject* parent = nullptr);
    ~AppModels() override;

    CleanupModel& cleanup() const { return *m_cleanup; }
    LargeFilesModel& largeFiles() const { return *m_largeFiles; }
    DozozEdorModel& spaceMap() const { return *m_spaceMap; }
    DuplicatesModel& duplicates() const { return *m_duplicates; }
    UninstallerModel& apps() const { return *m_apps; }
    StartupModel& startup() const { return *m_startup; }

    std::unique_ptr<SmartScan> newSmartScan() const;
    std::unique_ptr<PerformanceModel> newPerformance() const;
    std::unique_ptr<SimilarPhotosModel> newPhotos() const;
    std::unique_ptr<PrivacyModel> newPrivacy() const;
    std::unique_ptr<DevToolsModel> newDevTools() const;
    std::unique_ptr<UpdaterModel> newUpdater() const;
    std::unique_ptr<HardwareModel> newHardware() const;

private:
    CleanupModel* m_cleanup;
    LargeFilesModel* m_largeFiles;
    DozozEdorModel* m_spaceMap;
    DuplicatesModel* m_duplicates;
    UninstallerModel* m_apps;
    StartupModel* m_startup;
    Pools& m_pools;
    Exclusions& m_exclusions;
    RemovalCenter& m_removal;
    Machine m_machine;
};
