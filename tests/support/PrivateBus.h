#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A D-Bus bus of the test's own (a dbus-daemon that starts no installed service), so
// that no test reaches the real desktop. Stopped, with every connection made to it,
// when destroyed.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when dbus-daemon is not installed or did not start.
    bool isRunning() const { return !m_address.isEmpty(); }

    // A new connection to this bus under `name`.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir m_folder; // the bus's configuration
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// Runs the event loop until `condition` holds (bus replies arrive through it), for 5 s
// at most; whether it holds.
bool waitUntil(const std::function<bool()>& condition);
