#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// User notifications through the desktop notification service
// (org.freedesktop.Notifications on the session bus). A notification posted again
// under the same identifier replaces the one shown before.
class Notifier
{
public:
    // On the session bus, which it connects to only when first asked to notify:
    // connecting waits on the bus, and the app makes its notifier at start.
    Notifier() = default;
    explicit Notifier(const QDBusConnection& bus);
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // Whether a notification service is running or can be started on the bus.
    virtual bool isAvailable() const;

    // Shows the notification; does nothing when no service is available. The call
    // does not wait for the service.
    virtual void post(const QString& identifier, const QString& title, const QString& body);

    // The id the service gave the last notification under `identifier`; 0 until it answered.
    uint shownId(const QString& identifier) const { return m_shownIds->value(identifier, 0u); }

private:
    const QDBusConnection& bus() const;

    mutable std::optional<QDBusConnection> m_bus;
    // identifier -> id the service gave it; shared with replies still on their way
    std::shared_ptr<QHash<QString, uint>> m_shownIds = std::make_shared<QHash<QString, uint>>();
};
