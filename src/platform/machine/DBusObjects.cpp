/*
 * Fetches one GetManagedObjects snapshot from a D-Bus service with a blocking call and demarshals
 * it into the map from object path to interfaces.
 */
#include "platform/machine/DBusObjects.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace DBusObjects {

namespace {

constexpr int answerTimeoutMs = 3000;

} // namespace

std::optional<Managed> managed(const QDBusConnection& bus, const QString& service, const QString& path)
{
    // The map types must be registered before qdbus_cast can demarshal the reply into them.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<Managed>();
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    // An error reply, a timeout or a reply of any other shape gives nothing rather than a partly
    // read map.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1
        || reply.signature() != QStringLiteral("a{oa{sa{sv}}}"))
        return std::nullopt;
    return qdbus_cast<Managed>(reply.arguments().first());
}

} // namespace DBusObjects
