/*
 * Checks NetworkReach::isOffline against a fake NetworkManager on a private bus that exports only
 * its State property. The answer is offline for just two state values. A bus with no
 * NetworkManager, or a connection that was never opened, counts as online.
 */
#include "platform/machine/NetworkReach.h"

#include "support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// NetworkManager as far as the question goes: its State property.
class FakeNetworkManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)

public:
    // Read over the bus as the State property; the test sets m_state directly between questions.
    uint state() const { return m_state; }
    uint m_state = 70; // connected, globally
};

class NetworkReachTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without dbus-daemon there is no bus to serve the fake, so the test is skipped.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    // The question blocks on its call, so it is asked off the main thread, while this
    // one answers as NetworkManager.
    bool askIsOffline(const QString& client)
    {
        const QDBusConnection connection = bus.connect(client);
        QFuture<bool> future = QtConcurrent::run([connection] { return NetworkReach::isOffline(connection); });
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
        return future.result();
    }

    PrivateBus bus;
};

TEST_F(NetworkReachTest, OfflineOnlyWhileNetworkManagerSaysDisconnected)
{
    FakeNetworkManager manager;
    QDBusConnection service = bus.connect(u"nm-service"_s);
    ASSERT_TRUE(service.registerObject(u"/org/freedesktop/NetworkManager"_s, &manager,
                                       QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerService(u"org.freedesktop.NetworkManager"_s));

    const struct
    {
        uint state;
        bool offline;
    } cases[] = {{70, false}, {60, false}, {50, false}, {40, false}, {30, true}, {20, true}, {10, false}, {0, false}};
    for (const auto& c : cases) {
        manager.m_state = c.state;
        // Each case connects under its own name, so no case reuses an earlier connection.
        EXPECT_EQ(askIsOffline(u"nm-client-%1"_s.arg(c.state)), c.offline) << c.state;
    }
}

TEST_F(NetworkReachTest, NobodyToAskIsNotOffline)
{
    EXPECT_FALSE(askIsOffline(u"nm-client-alone"_s));
    EXPECT_FALSE(NetworkReach::isOffline(QDBusConnection(u"no such connection"_s)));
}

} // namespace

#include "NetworkReachTest.moc"
