#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

// What a system service publishes through the standard D-Bus object manager
// (org.freedesktop.DBus.ObjectManager.GetManagedObjects): every object path with
// its interfaces and their properties.
namespace DBusObjects {

using Interfaces = QMap<QString, QVariantMap>;
using Managed = QMap<QDBusObjectPath, Interfaces>;

// The objects `service` manages at `path`; nothing when it does not answer on `bus`
// within three seconds or answers in another shape. Blocking; any thread but the
// main one.
std::optional<Managed> managed(const QDBusConnection& bus, const QString& service, const QString& path);

} // namespace DBusObjects
