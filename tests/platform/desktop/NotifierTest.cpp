/*
 * Runs Notifier against a fake notification service exported on a private D-Bus, so the test sees
 * every Notify call and chooses the ids returned. The Notifier is expected to remember the id the
 * service returns for an identifier and send it as replacesId the next time the same identifier is
 * posted. Each test skips when no dbus-daemon can be started.
 */
#include "platform/desktop/Notifier.h"

#include "support/PrivateBus.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct Notification
{
    // The id the caller asked to replace; 0 asks for a new notification.
    uint replacesId;
    QString summary;
    QString body;
};

// Stands in for the desktop's notification service.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Notification> received;

public slots:
    uint Notify(const QString&, uint replacesId, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int)
    {
        received.append({replacesId, summary, body});
        // A new notification gets 100 plus the count received so far, so the first is 101 and the
        // second 102; a nonzero replacesId is handed back as it came.
        return replacesId ? replacesId : 100 + uint(received.size());
    }
};

class NotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }

    PrivateBus bus;
};

TEST_F(NotifierTest, IsUnavailableWithoutTheService)
{
    // The first Notifier has a connection that was never opened; the second is connected, but
    // nothing on the bus owns the notification service name.
    const Notifier withoutBus(QDBusConnection(QStringLiteral("no such connection")));
    const Notifier withoutService(bus.connect(QStringLiteral("notifier-test-client")));
    EXPECT_FALSE(withoutBus.isAvailable());
    EXPECT_FALSE(withoutService.isAvailable());
}

TEST_F(NotifierTest, ReplacesTheNotificationShownUnderTheSameIdentifier)
{
    FakeNotificationService service;
    QDBusConnection serviceBus = bus.connect(QStringLiteral("notifier-test-service"));
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    Notifier notifier(bus.connect(QStringLiteral("notifier-test-client")));
    ASSERT_TRUE(notifier.isAvailable());

    // Waiting for shownId as well as the service matters: the next post must not go out before the
    // reply's id is stored.
    const auto post = [&](const QString& identifier, const QString& body) {
        const qsizetype before = service.received.size();
        notifier.post(identifier, QStringLiteral("Your disk is almost full"), body);
        // The service's answer carries the id that the next post under this identifier reuses.
        return waitUntil([&] { return service.received.size() > before && notifier.shownId(identifier) != 0; });
    };
    ASSERT_TRUE(post(QStringLiteral("brimstack.lowdisk"), QStringLiteral("first")));
    ASSERT_TRUE(post(QStringLiteral("other"), QStringLiteral("unrelated")));
    ASSERT_TRUE(post(QStringLiteral("brimstack.lowdisk"), QStringLiteral("second")));

    EXPECT_EQ(service.received[0].replacesId, 0u);
    EXPECT_EQ(service.received[0].summary, QStringLiteral("Your disk is almost full"));
    EXPECT_EQ(service.received[1].replacesId, 0u);
    // Traced: the first post got 101 under brimstack.lowdisk, "other" got 102, and the third post
    // reuses 101.
    EXPECT_EQ(service.received[2].replacesId, 101u);
    EXPECT_EQ(service.received[2].body, QStringLiteral("second"));
}

} // namespace

#include "NotifierTest.moc"
