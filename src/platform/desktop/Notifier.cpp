/*
 * Posts desktop notifications over D-Bus. post checks isAvailable, then sends Notify without
 * waiting. It passes the id last returned for the same identifier, so the new notification
 * replaces the old one, and it records the id the reply brings back. The id map sits behind a
 * shared_ptr that each reply handler copies, so a late answer still writes into a live map.
 */
#include "platform/desktop/Notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

Notifier::Notifier(const QDBusConnection& bus)
    : m_bus(bus)
{
}

const QDBusConnection& Notifier::bus() const
{
    // A default-constructed Notifier starts with no bus. The first call connects to the session
    // bus and keeps the connection in the mutable member, so later calls reuse it.
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

bool Notifier::isAvailable() const
{
    if (!bus().isConnected())
        return false;
    const QDBusConnectionInterface* daemon = bus().interface();
    if (!daemon)
        return false;
    // A service already registered counts. Failing that, one the bus can start on demand, listed
    // as activatable, also counts.
    if (daemon->isServiceRegistered(kService).value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

void Notifier::post(const QString& identifier, const QString& title, const QString& body)
{
    if (!isAvailable())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("Notify"));
    // The first post under an identifier sends 0. If the server then answered 7, the next post
    // under it sends 7 and replaces that notification.
    call << QStringLiteral("Brimstack")     // app_name
         << m_shownIds->value(identifier, 0u) // replaces_id: 0 shows a new one
         << QString()                        // app_icon
         << title << body
         << QStringList()                    // actions
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("brimstack")}}
         << qint32(-1);                      // expire_timeout: the server's default

    const QDBusPendingCall pending = bus().asyncCall(call);
    // The handler captures the shared_ptr by value, not this, so a reply arriving after the
    // Notifier is gone still writes into a live map.
    const auto remember = [shownIds = m_shownIds, identifier](const QDBusPendingReply<uint>& reply) {
        if (reply.isValid())
            shownIds->insert(identifier, reply.value());
    };
    // A call the bus refused at once has its answer already: no watcher is left
    // waiting for an event loop that may never run again.
    if (pending.isFinished()) {
        remember(pending);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [remember](QDBusPendingCallWatcher* finished) {
                         remember(*finished);
                         // The watcher is parented to nothing, so it deletes itself once its one
                         // answer is handled.
                         finished->deleteLater();
                     });
}
