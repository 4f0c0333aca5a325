/*
 * Tests HardwareModel, which runs six probes on the pools' threads and publishes each result with
 * a change signal. Every probe here is a Gate that blocks until the test lets it through, so a
 * test can inspect the model while a read is still in flight. The tests check that a request for a
 * kind already being read joins that read, and that loadOnce reads each of its kinds once. They
 * also check that a speed test runs alone, and that a model destroyed mid-read leaves late results
 * unapplied. The clock returns kNow, so start times compare exactly.
 */
#include "hardware/HardwareModel.h"

#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>
#include <QSignalSpy>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A probe that counts its calls and, while held, waits to be let through.
template<class T>
struct Gate
{
    // Starts at zero, so every call blocks until letThrough releases it.
    std::shared_ptr<QSemaphore> passes = std::make_shared<QSemaphore>(0);
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<T> answer = std::make_shared<T>();

    std::function<T()> probe() const
    {
        // The lambda captures copies of the shared pointers, not the Gate itself, so a probe held
        // by the model stays valid and shares its count and answer with the test.
        return [passes = passes, calls = calls, answer = answer] {
            // The call is counted before blocking, so tests can wait for a call to have started.
            ++*calls;
            passes->acquire();
            // The answer is read only after the semaphore is passed, so a test may set it after
            // the call has begun.
            return *answer;
        };
    }
    void letThrough(int count = 1) const { passes->release(count); }
};

// The fixed time the model's clock returns.
const QDateTime kNow(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);

class HardwareModelTest : public ::testing::Test
{
protected:
    // The probes are given in the order mac, battery, storage, devices, speed, thermal.
    HardwareModelTest()
        : model(pools, {mac.probe(), battery.probe(), storage.probe(), devices.probe(), speed.probe(), thermal.probe()},
                [] { return kNow; })
    {
        // These answers differ from the defaults, so tests can see that they were applied.
        mac.answer->modelName = u"ThinkPad"_s;
        storage.answer->volumeName = u"/"_s;
    }

    // The pools and gates are declared before the model, so they are built before it and outlive
    // it.
    Pools pools;
    Gate<MacInfo> mac;
    Gate<std::optional<BatteryInfo>> battery;
    Gate<StorageHealth> storage;
    Gate<QList<ConnectedDevice>> devices;
    Gate<SpeedReport::Outcome> speed;
    Gate<ThermalState> thermal;
    HardwareModel model;
};

TEST_F(HardwareModelTest, LoadsOnceEvenWhenAskedAgainWhileLoading)
{
    QSignalSpy macSpy(&model, &HardwareModel::macChanged);
    QSignalSpy storageSpy(&model, &HardwareModel::storageChanged);
    QFuture<void> first = model.loadOnce();
    // Asked again while the first load is still reading, the model starts no second load.
    QFuture<void> second = model.loadOnce();
    mac.letThrough();
    storage.letThrough();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *devices.calls == 1; }, kPatienceMs));
    EXPECT_EQ(model.mac()->modelName, u"ThinkPad"_s);
    EXPECT_EQ(model.storage()->volumeName, u"/"_s);
    // Mac and storage are published while devices is still blocked. Devices stays absent until its
    // read is applied.
    EXPECT_FALSE(model.devices()); // still being read
    // The battery, speed and thermal gates are never released, yet the load finishes once devices
    // is through.
    EXPECT_FALSE(first.isFinished());
    devices.letThrough();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    // After the load has finished, loadOnce returns a finished future without reading again.
    ASSERT_TRUE(waitFor(model.loadOnce()));
    EXPECT_EQ(*mac.calls, 1);
    EXPECT_EQ(*storage.calls, 1);
    EXPECT_EQ(*devices.calls, 1);
    // Each signal fired once, despite three calls to loadOnce.
    EXPECT_EQ(macSpy.count(), 1);
    EXPECT_EQ(storageSpy.count(), 1);
    ASSERT_TRUE(model.devices());
    EXPECT_TRUE(model.devices()->isEmpty()); // read and empty, no longer absent
}

TEST_F(HardwareModelTest, ARefreshOfAKindBeingReadJoinsTheRunningRead)
{
    QFuture<void> first = model.refreshDevices();
    QFuture<void> second = model.refreshDevices();
    *devices.answer = {{u"Keyboard"_s, ConnectedDevice::Kind::usb, std::nullopt, std::nullopt}};
    devices.letThrough();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    // Both futures finished on a single probe call.
    EXPECT_EQ(*devices.calls, 1);
    ASSERT_TRUE(model.devices());
    EXPECT_EQ(model.devices()->size(), 1);

    // Once applied, a refresh reads again.
    devices.letThrough();
    // The gate was released beforehand, so this read does not block.
    ASSERT_TRUE(waitFor(model.refreshDevices()));
    EXPECT_EQ(*devices.calls, 2);
}

TEST_F(HardwareModelTest, WithoutABatteryTheFirstReadingStillCounts)
{
    EXPECT_FALSE(model.batteryLoaded());
    battery.letThrough();
    ASSERT_TRUE(waitFor(model.refreshBattery()));
    // A read that found no battery still marks the battery as loaded, which tells "not yet read"
    // apart from "none".
    EXPECT_TRUE(model.batteryLoaded());
    EXPECT_FALSE(model.battery());

    *battery.answer = BatteryInfo{};
    battery.letThrough();
    ASSERT_TRUE(waitFor(model.refreshBattery()));
    EXPECT_TRUE(model.battery());
}

TEST_F(HardwareModelTest, OneSpeedTestAtATime)
{
    QSignalSpy running(&model, &HardwareModel::speedRunningChanged);
    QFuture<void> first = model.runSpeedTest();
    EXPECT_TRUE(model.speedRunning());
    // The start time is recorded synchronously, from the model's clock.
    EXPECT_EQ(model.speedStarted(), kNow);
    QFuture<void> second = model.runSpeedTest();
    // The second call joined the running test, so the running signal has fired only once.
    EXPECT_EQ(running.count(), 1);

    SpeedResult result;
    result.download = 5e7;
    *speed.answer = result;
    speed.letThrough();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(*speed.calls, 1);
    EXPECT_FALSE(model.speedRunning());
    // The start time is cleared when the test ends.
    EXPECT_FALSE(model.speedStarted());
    ASSERT_TRUE(model.speed());
    EXPECT_EQ(model.speed()->download, 5e7);
}

TEST_F(HardwareModelTest, AFailureKeepsTheLastResultAndTheNextTestClearsIt)
{
    SpeedResult result;
    result.download = 5e7;
    *speed.answer = result;
    speed.letThrough();
    ASSERT_TRUE(waitFor(model.runSpeedTest()));

    *speed.answer = SpeedError{u"The test didn't return a download speed."_s};
    speed.letThrough();
    ASSERT_TRUE(waitFor(model.runSpeedTest()));
    EXPECT_EQ(model.speedError(), u"The test didn't return a download speed."_s);
    ASSERT_TRUE(model.speed());
    // The error is published alongside the earlier result, which is kept.
    EXPECT_EQ(model.speed()->download, 5e7);

    result.download = 9e7;
    *speed.answer = result;
    QFuture<void> again = model.runSpeedTest();
    EXPECT_FALSE(model.speedError()); // cleared as the test starts
    speed.letThrough();
    ASSERT_TRUE(waitFor(again));
    EXPECT_FALSE(model.speedError());
    EXPECT_EQ(model.speed()->download, 9e7);
}

TEST_F(HardwareModelTest, AReadFinishingAfterTheModelIsGoneIsDropped)
{
    auto owned = std::make_unique<HardwareModel>(pools,
        HardwareModel::Probes{mac.probe(), battery.probe(), storage.probe(), devices.probe(), speed.probe(), {}},
        [] { return kNow; });
    QFuture<void> reading = owned->refreshStorage();
    owned->loadOnce();
    // Two storage reads are in flight, one from the refresh and one from the load, alongside the
    // mac read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *storage.calls == 2 && *mac.calls == 1; }, kPatienceMs));
    owned.reset(); // the load, cut short, starts no device read on a model going away
    // Destroying the model finished the future it had returned, while its probe was still blocked.
    EXPECT_TRUE(reading.isFinished());
    storage.letThrough(2);
    mac.letThrough();
    // Waiting on both pools ensures no late work remains before device calls are counted.
    pools.scans().waitForDone();
    pools.walks().waitForDone();
    EXPECT_EQ(*devices.calls, 0);
}

// Nothing is known of the thermal state until it is read; a notice from the
// platform and a reading of the kernel's zones both set it.
TEST_F(HardwareModelTest, ThermalStateStartsUnknownUntilRead)
{
    QSignalSpy spy(&model, &HardwareModel::thermalChanged);
    EXPECT_EQ(model.thermal(), ThermalState::unknown);
    model.setThermal(ThermalState::serious);
    // Setting the same state again emits nothing.
    model.setThermal(ThermalState::serious);
    EXPECT_EQ(spy.count(), 1);

    *thermal.answer = ThermalState::fair;
    QFuture<void> reading = model.refreshThermal();
    thermal.letThrough();
    ASSERT_TRUE(waitFor(reading));
    EXPECT_EQ(model.thermal(), ThermalState::fair);
    EXPECT_EQ(spy.count(), 2);

    // A model without a thermal probe keeps what it was told.
    HardwareModel plain(pools, {mac.probe(), battery.probe(), storage.probe(), devices.probe(), speed.probe(), {}},
                        [] { return kNow; });
    // Without a probe, refreshThermal finishes at once and changes nothing.
    EXPECT_TRUE(waitFor(plain.refreshThermal()));
    EXPECT_EQ(plain.thermal(), ThermalState::unknown);
}

} // namespace
