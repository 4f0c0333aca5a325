/*
 * Checks Bluetooth::connectedDevices against a fake BlueZ object manager on a private bus, and
 * checks the mapping from icon names to types. Only devices that report Connected are listed. Each
 * has a readable type taken from its icon, and a battery percentage only when a Battery1 interface
 * is present. No service, or no connection at all, gives an empty list.
 */
#include "platform/machine/Bluetooth.h"

#include "support/FakeObjectManager.h"
#include "support/PrivateBus.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QtConcurrent>

using namespace Qt::StringLiterals;

using Interfaces = FakeObjectManager::Interfaces;

namespace {

// Builds the interfaces of one BlueZ device object: Device1 every time, marked paired, and
// Battery1 only when a percentage is given.
Interfaces device(const QString& alias, bool connected, const QString& icon, std::optional<uchar> percent = {})
{
    Interfaces interfaces;
    interfaces[u"org.bluez.Device1"_s] = {
        {u"Alias"_s, alias}, {u"Connected"_s, connected}, {u"Icon"_s, icon}, {u"Paired"_s, true}};
    if (percent)
        interfaces[u"org.bluez.Battery1"_s] = {{u"Percentage"_s, QVariant::fromValue(*percent)}};
    return interfaces;
}

class BluetoothTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a bus daemon nothing can answer calls, so the fixture skips instead of failing.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    // The reader blocks on its call, so it runs where the real probes do: off the
    // main thread, while this one answers as BlueZ.
    QList<Bluetooth::Device> read(const QDBusConnection& client)
    {
        QFuture<QList<Bluetooth::Device>> future = QtConcurrent::run([client] { return Bluetooth::connectedDevices(client); });
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
        return future.result();
    }

    PrivateBus bus;
};

TEST_F(BluetoothTest, ListsConnectedDevicesWithTheirTypeAndBattery)
{
    FakeObjectManager bluez;
    bluez.objects[QDBusObjectPath(u"/org/bluez"_s)] = {{u"org.bluez.AgentManager1"_s, {}}};
    bluez.objects[QDBusObjectPath(u"/org/bluez/hci0"_s)] = {{u"org.bluez.Adapter1"_s, {{u"Powered"_s, true}}}};
    bluez.objects[QDBusObjectPath(u"/org/bluez/hci0/dev_AA"_s)] = device(u"WH-1000XM4"_s, true, u"audio-headset"_s, 80);
    // Disconnected, so it must not be listed; the agent manager and adapter objects above carry no
    // Device1 and must be passed over too.
    bluez.objects[QDBusObjectPath(u"/org/bluez/hci0/dev_BB"_s)] = device(u"Old Mouse"_s, false, u"input-mouse"_s);
    bluez.objects[QDBusObjectPath(u"/org/bluez/hci0/dev_CC"_s)] = device(u"Pad"_s, true, u"input-gaming"_s);
    QDBusConnection service = bus.connect(u"bluez-test-service"_s);
    ASSERT_TRUE(service.registerObject(u"/"_s, &bluez, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(u"org.bluez"_s));

    const QList<Bluetooth::Device> devices = read(bus.connect(u"bluez-test-client"_s));
    // Two of the three devices remain, and the expected order follows the object paths, dev_AA
    // before dev_CC.
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].name, u"WH-1000XM4"_s);
    EXPECT_EQ(devices[0].type, u"Headset"_s);
    EXPECT_EQ(devices[0].batteryPercent, 80);
    EXPECT_EQ(devices[1].name, u"Pad"_s);
    EXPECT_EQ(devices[1].type, u"Game controller"_s);
    // This device has no Battery1 interface, so there is no percentage, not a zero.
    EXPECT_FALSE(devices[1].batteryPercent);
}

TEST_F(BluetoothTest, NothingWithoutBluez)
{
    EXPECT_TRUE(read(bus.connect(u"bluez-test-lonely"_s)).isEmpty());
    // A connection that was never opened also yields an empty list.
    EXPECT_TRUE(Bluetooth::connectedDevices(QDBusConnection(u"no such connection"_s)).isEmpty());
}

TEST(BluetoothTypes, IconNamesBecomeReadableTypes)
{
    EXPECT_EQ(Bluetooth::typeOfIcon(u"input-keyboard"_s), u"Keyboard"_s);
    EXPECT_EQ(Bluetooth::typeOfIcon(u"audio-headphones"_s), u"Headphones"_s);
    // An icon name with no known type passes through unchanged.
    EXPECT_EQ(Bluetooth::typeOfIcon(u"something-new"_s), u"something-new"_s);
}

} // namespace
