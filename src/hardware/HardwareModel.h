#pragma once

#include "hardware/BatteryInfo.h"
#include "hardware/ConnectedDevice.h"
#include "hardware/HardwareProbes.h"
#include "hardware/MacInfo.h"
#include "hardware/SpeedReport.h"
#include "hardware/StorageHealth.h"
#include "hardware/ThermalState.h"
#include "util/JobRunner.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class Pools;

// The Battery & Hardware screen's model, one per visit of the screen: the
// machine's facts, the battery, the startup disk, the connected devices, the
// thermal state and the speed test. Every reading runs off the main thread
// through a job runner of its own kind; a refresh asked for while the same kind
// is being read starts no second read and resolves when that one is applied.
// Main thread only.
class HardwareModel : public QObject
{
    Q_OBJECT

public:
    using ThermalState = ::ThermalState;

    // The blocking reads, each run on a worker thread.
    struct Probes
    {
        std::function<MacInfo()> macInfo;
        std::function<std::optional<BatteryInfo>()> battery;
        std::function<StorageHealth()> storage;
        std::function<QList<ConnectedDevice>()> devices;
        std::function<SpeedReport::Outcome()> speed;
        // The kernel's thermal zones, where the platform sends no thermal notice.
        std::function<ThermalState()> thermal;

        // The probes of `hardware`.
        static Probes of(const HardwareProbes& hardware);
    };

    using Clock = std::function<QDateTime()>;

    HardwareModel(Pools& pools, Probes probes, Clock clock, QObject* parent = nullptr);
    ~HardwareModel() override;

    const std::optional<MacInfo>& mac() const { return m_mac; }
    const std::optional<BatteryInfo>& battery() const { return m_battery; }
    bool batteryLoaded() const { return m_batteryLoaded; }
    const std::optional<StorageHealth>& storage() const { return m_storage; }
    const std::optional<QList<ConnectedDevice>>& devices() const { return m_devices; }
    ThermalState thermal() const { return m_thermal; }
    void setThermal(ThermalState state);
    const std::optional<SpeedResult>& speed() const { return m_speed; }
    bool speedRunning() const { return m_speedStarted.has_value(); }
    const std::optional<QDateTime>& speedStarted() const { return m_speedStarted; }
    const std::optional<QString>& speedError() const { return m_speedError; }

    // The machine's facts and the disk, read side by side, then the devices;
    // once per model: later calls get the first call's future.
    QFuture<void> loadOnce();
    QFuture<void> refreshBattery();
    QFuture<void> refreshStorage();
    QFuture<void> refreshDevices();
    // Reads the thermal state again (nothing to read without a thermal probe).
    QFuture<void> refreshThermal();
    // Starts one speed test; while one runs, its future and nothing new.
    QFuture<void> runSpeedTest();
    // Ends every read now (what waits on one resolves), for the screen is going.
    void stop();

signals:
    void macChanged();
    void batteryChanged();
    void batteryLoadedChanged();
    void storageChanged();
    void devicesChanged();
    void thermalChanged();
    void speedChanged();
    void speedRunningChanged();
    void speedErrorChanged();

private:
    struct StaticFacts
    {
        MacInfo mac;
        StorageHealth storage;
    };

    // Every kind of reading has one input: asking again while it runs joins it.
    using Kind = bool;

    void applyStatic(StaticFacts facts);
    void applyBattery(std::optional<BatteryInfo> battery);
    void applyStorage(StorageHealth storage);
    void applyDevices(QList<ConnectedDevice> devices);
    void applySpeed(SpeedReport::Outcome outcome);

    // Set by stop(), first thing in the destructor: the runners going away resolve
    // their futures, and a continuation must not start new work on what is left.
    bool m_closing = false;
    Pools& m_pools;
    Probes m_probes;
    Clock m_clock;
    std::optional<MacInfo> m_mac;
    std::optional<BatteryInfo> m_battery;
    bool m_batteryLoaded = false;
    std::optional<StorageHealth> m_storage;
    std::optional<QList<ConnectedDevice>> m_devices;
    ThermalState m_thermal = ThermalState::unknown;
    std::optional<SpeedResult> m_speed;
    std::optional<QDateTime> m_speedStarted;
    std::optional<QString> m_speedError;
    std::optional<QFuture<void>> m_load;

    JobRunner<Kind, StaticFacts> m_staticReads;
    JobRunner<Kind, std::optional<BatteryInfo>> m_batteryReads;
    JobRunner<Kind, StorageHealth> m_storageReads;
    JobRunner<Kind, QList<ConnectedDevice>> m_deviceReads;
    JobRunner<Kind, ThermalState> m_thermalReads;
    JobRunner<Kind, SpeedReport::Outcome> m_speedTests;
};
