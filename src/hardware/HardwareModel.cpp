/*
 * Holds the hardware screen's readings and starts the reads that fill them. Each kind of reading
 * has its own JobRunner on the scans pool, and a finished read reaches the runner's apply
 * callback, which calls an apply method to store the value and emit the matching change signal.
 * loadOnce() chains the static facts to a devices read and caches that future. stop() raises
 * m_closing and then cancels every runner, and the destructor calls it first.
 */
#include "hardware/HardwareModel.h"

#include "platform/files/HelperTasks.h"
#include "util/Pools.h"

#include <atomic>

// Each lambda captures its own copy of `hardware` by value, so the probes stay usable after the
// caller's HardwareProbes is gone.
HardwareModel::Probes HardwareModel::Probes::of(const HardwareProbes& hardware)
{
    return {[hardware] { return hardware.readMacInfo(); }, [hardware] { return hardware.readBattery(); },
            [hardware] { return hardware.readStorageHealth(); }, [hardware] { return hardware.readDevices(); },
            [hardware] { return hardware.readSpeed(); }, [hardware] { return hardware.readThermal(); }};
}

// The runners are declared after every data member, so the fields their apply callbacks write
// through `this` are constructed before any runner exists.
HardwareModel::HardwareModel(Pools& pools, Probes probes, Clock clock, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_probes(std::move(probes))
    , m_clock(std::move(clock))
    , m_staticReads(this, pools.scans(), {.apply = [this](StaticFacts facts) { applyStatic(std::move(facts)); }})
    , m_batteryReads(this, pools.scans(), {.apply = [this](std::optional<BatteryInfo> reading) { applyBattery(std::move(reading)); }})
    , m_storageReads(this, pools.scans(), {.apply = [this](StorageHealth health) { applyStorage(std::move(health)); }})
    , m_deviceReads(this, pools.scans(), {.apply = [this](QList<ConnectedDevice> found) { applyDevices(std::move(found)); }})
    , m_thermalReads(this, pools.scans(), {.apply = [this](ThermalState state) { setThermal(state); }})
    , m_speedTests(this, pools.scans(), {.apply = [this](SpeedReport::Outcome outcome) { applySpeed(std::move(outcome)); }})
{
}

HardwareModel::~HardwareModel()
{
    stop();
}

void HardwareModel::stop()
{
    // Raised before the cancels, because cancelling resolves futures and the continuation in
    // loadOnce() reads this flag to decide whether to start the devices read.
    m_closing = true;
    m_staticReads.cancel();
    m_batteryReads.cancel();
    m_storageReads.cancel();
    m_deviceReads.cancel();
    m_thermalReads.cancel();
    m_speedTests.cancel();
}

void HardwareModel::setThermal(ThermalState state)
{
    // Setting the same state again emits nothing.
    if (m_thermal == state)
        return;
    m_thermal = state;
    emit thermalChanged();
}

QFuture<void> HardwareModel::loadOnce()
{
    // Any later call gets the first future back, even after it has finished, so the load never
    // runs twice.
    if (m_load)
        return *m_load;
    QFuture<void> facts = m_staticReads.run(true, [probes = m_probes, walks = &m_pools.walks()](Kind, auto&) {
        // The disk is read beside the machine's facts when a thread of the walks pool
        // is free, else after them on this one.
        StaticFacts read;
        std::atomic<int> next = 0;
        const auto work = [&] {
            // The atomic counter hands item 0 (the machine's facts) and item 1 (the disk) to
            // whichever thread claims each first. If the helper takes 0, this thread takes 1, and
            // both then see 2 and stop. If no helper runs, this thread does both. Each field of
            // `read` is written by only one thread.
            for (int item = next++; item < 2; item = next++) {
                if (item == 0)
                    read.mac = probes.macInfo();
                else
                    read.storage = probes.storage();
            }
        };
        HelperTasks helpers(*walks);
        helpers.start(work);
        work();
        // This comes before `read` is returned, because `work` refers to `next` and `read` on this
        // stack frame.
        helpers.finish();
        return read;
    });
    // Run in the model's context, the continuation starts the devices read unless stop() has
    // begun. unwrap() flattens the nested future, so m_load resolves only after the devices have
    // been applied too.
    m_load = facts.then(this, [this] { return m_closing ? QtFuture::makeReadyFuture() : refreshDevices(); }).unwrap();
    return *m_load;
}

QFuture<void> HardwareModel::refreshBattery()
{
    // The probe is copied into the job, so the worker thread never touches m_probes.
    return m_batteryReads.run(true, [probe = m_probes.battery](Kind, auto&) { return probe(); });
}

QFuture<void> HardwareModel::refreshStorage()
{
    return m_storageReads.run(true, [probe = m_probes.storage](Kind, auto&) { return probe(); });
}

QFuture<void> HardwareModel::refreshDevices()
{
    return m_deviceReads.run(true, [probe = m_probes.devices](Kind, auto&) { return probe(); });
}

QFuture<void> HardwareModel::refreshThermal()
{
    // Without a thermal probe, m_thermal changes only through setThermal().
    if (!m_probes.thermal)
        return QtFuture::makeReadyFuture();
    return m_thermalReads.run(true, [probe = m_probes.thermal](Kind, auto&) { return probe(); });
}

QFuture<void> HardwareModel::runSpeedTest()
{
    // Only a call that starts a test stamps the start time and clears the last error. A call
    // during a run joins the running test and keeps its start time.
    if (!speedRunning()) {
        m_speedStarted = m_clock();
        if (m_speedError) {
            m_speedError.reset();
            emit speedErrorChanged();
        }
        emit speedRunningChanged();
    }
    return m_speedTests.run(true, [probe = m_probes.speed](Kind, auto&) { return probe(); });
}

void HardwareModel::applyStatic(StaticFacts facts)
{
    m_mac = std::move(facts.mac);
    emit macChanged();
    // The disk read at load goes through applyStorage(), so it emits storageChanged just as
    // refreshStorage() does.
    applyStorage(std::move(facts.storage));
}

void HardwareModel::applyBattery(std::optional<BatteryInfo> reading)
{
    m_battery = std::move(reading);
    emit batteryChanged();
    // This flips once, even for a nullopt reading, so a view can tell "no battery" from "not read
    // yet".
    if (!m_batteryLoaded) {
        m_batteryLoaded = true;
        emit batteryLoadedChanged();
    }
}

void HardwareModel::applyStorage(StorageHealth health)
{
    m_storage = std::move(health);
    emit storageChanged();
}

void HardwareModel::applyDevices(QList<ConnectedDevice> found)
{
    m_devices = std::move(found);
    emit devicesChanged();
}

void HardwareModel::applySpeed(SpeedReport::Outcome outcome)
{
    // On success the last error is left as it is; runSpeedTest() already cleared it when the test
    // started. On failure the previous result stays shown.
    if (auto* result = std::get_if<SpeedResult>(&outcome)) {
        m_speed = std::move(*result);
        emit speedChanged();
    } else {
        m_speedError = std::get<SpeedError>(outcome).message;
        emit speedErrorChanged();
    }
    // Both outcomes end the running state.
    m_speedStarted.reset();
    emit speedRunningChanged();
}

#include "moc_HardwareModel.cpp"
