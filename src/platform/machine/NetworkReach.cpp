/*
 * Asks NetworkManager for its State property with one blocking Properties.Get call and treats only
 * the disconnected and disconnecting values as offline.
 */
#include "platform/machine/NetworkReach.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace NetworkReach {

namespace {

// NetworkManager's NMState values that mean no connection is up nor about to be.
constexpr uint kDisconnected = 20;
constexpr uint kDisconnecting = 30;
constexpr int kTimeoutMs = 2000;

} // namespace

bool isOffline()
{
    return isOffline(QDBusConnection::systemBus());
}

bool isOffline(const QDBusConnection& bus)
{
    // Every failure (no bus, no answer, an error reply, a state that is not a number) gives false,
    // so an unknown state never reports offline.
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("State");
    const QDBusMessage reply = QDBusConnection(bus).call(get, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    // Properties.Get wraps the value in a D-Bus variant, which has to be unwrapped before the
    // number can be read.
    const QVariant state = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    bool isNumber = false;
    const uint value = state.toUInt(&isNumber);
    return isNumber && (value == kDisconnected || value == kDisconnecting);
}

} // namespace NetworkReach
