/*
 * Builds the module models from the pools, exclusions and removal service made once by the app.
 * Six models are made in the constructor as QObject children of this object and die with it. The
 * new* methods build the rest afresh on each call and hand the caller sole ownership. Every model
 * that removes files gets its review step from reviewBy on the same RemovalCenter. The Machine
 * value held in m_machine supplies the process lists, hardware sources and performance services
 * those models read.
 */
#include "app/AppModels.h"

#include "cleanup/CleanupModel.h"
#include "devtools/DevToolsModel.h"
#include "duplicates/DuplicatesModel.h"
#include "hardware/HardwareModel.h"
#include "largefiles/LargeFilesModel.h"
#include "photos/SimilarPhotosModel.h"
#include "privacy/BrowserRunning.h"
#include "privacy/PrivacyModel.h"
#include "removal/ReviewStep.h"
#include "smartscan/SmartScan.h"
#include "spacemap/DozozEdorModel.h"
#include "spacemap/SpaceSizes.h"
#include "startup/StartupModel.h"
#include "uninstaller/UninstallerModel.h"
#include "updater/UpdaterModel.h"
#include "util/Pools.h"

#include <QDateTime>

namespace {

// The clock handed as a function pointer to the models that take one, read as local time at each
// call.
QDateTime now()
{
    return QDateTime::currentDateTime();
}

// Starts from the system services with the removal review and the display pool, then swaps in the
// Machine's process list, so a caller-supplied Machine decides which applications count as open.
UninstallerModel::Services appServices(RemovalCenter& removal, const AppModels::Machine& machine, Pools& pools)
{
    UninstallerModel::Services services = UninstallerModel::Services::system(reviewBy(removal), pools.displays());
    services.processes = machine.processes;
    return services;
}

} // namespace

// Delegates with a default Machine, which reads the real processes and hardware.
AppModels::AppModels(Pools& pools, Exclusions& exclusions, RemovalCenter& removal, QObject* parent)
    : AppModels(pools, exclusions, removal, Machine(), parent)
{
}

// Members are set in declaration order and m_machine comes last, so appServices must read the
// `machine` parameter: m_machine is still unset there, and `machine` is only moved from
// afterwards.
AppModels::AppModels(Pools& pools, Exclusions& exclusions, RemovalCenter& removal, Machine machine, QObject* parent)
    : QObject(parent)
    , m_cleanup(new CleanupModel(pools, exclusions, reviewBy(removal), this))
    , m_largeFiles(new LargeFilesModel(pools, exclusions, reviewBy(removal), {}, this))
    , m_spaceMap(new DozozEdorModel(pools, exclusions, reviewBy(removal), SpaceSizes::measure, this))
    , m_duplicates(new DuplicatesModel(pools, exclusions, reviewBy(removal), this))
    , m_apps(new UninstallerModel(pools, exclusions, appServices(removal, machine, pools), this))
    , m_startup(new StartupModel(pools, exclusions, StartupModel::Services::system(), this))
    , m_pools(pools)
    , m_exclusions(exclusions)
    , m_removal(removal)
    , m_machine(std::move(machine))
{
}

// Defined here so the header can forward-declare the model types; the six child models go with
// QObject's own teardown.
AppModels::~AppModels() = default;

std::unique_ptr<SmartScan> AppModels::newSmartScan() const
{
    return std::make_unique<SmartScan>(SmartScan::Steps::of(*m_cleanup, *m_largeFiles, *m_startup));
}

std::unique_ptr<PerformanceModel> AppModels::newPerformance() const
{
    return std::make_unique<PerformanceModel>(m_pools, m_machine.performance(m_pools));
}

std::unique_ptr<SimilarPhotosModel> AppModels::newPhotos() const
{
    return std::make_unique<SimilarPhotosModel>(m_pools, reviewBy(m_removal),
                                                SimilarPhotosModel::Services::real(m_exclusions, m_pools));
}

std::unique_ptr<PrivacyModel> AppModels::newPrivacy() const
{
    PrivacyModel::Services services = PrivacyModel::Services::system(m_exclusions, m_pools);
    // Each lambda copies the userProcesses function, so it queries the same source whenever it
    // runs; the quit lambda holds m_pools by reference, so the pools must outlive the
    // PrivacyModel.
    services.running = [mine = m_machine.userProcesses] { return BrowserRunning::running(mine()); };
    services.quit = [mine = m_machine.userProcesses, &pools = m_pools](PrivBrowser browser) {
        return BrowserRunning::quit(browser, mine(), pools.displays(), pools.stopping());
    };
    return std::make_unique<PrivacyModel>(m_pools, std::move(services), reviewBy(m_removal));
}

std::unique_ptr<DevToolsModel> AppModels::newDevTools() const
{
    return std::make_unique<DevToolsModel>(m_pools, m_exclusions, reviewBy(m_removal),
                                           DevToolsModel::Services::real(&now, m_exclusions, m_pools.walks()), &now);
}

std::unique_ptr<UpdaterModel> AppModels::newUpdater() const
{
    return std::make_unique<UpdaterModel>(m_pools, UpdaterModel::Services::real(&m_pools.walks()), &now);
}

std::unique_ptr<HardwareModel> AppModels::newHardware() const
{
    // The probes are built from the Machine's hardware sources, so a caller that stands other
    // sources in gets them here.
    return std::make_unique<HardwareModel>(m_pools, HardwareModel::Probes::of(HardwareProbes(m_machine.hardware)), &now);
}

#include "moc_AppModels.cpp"
