#pragma once

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QVariantMap>

// Stands in, on a private bus, for a system service's object manager (BlueZ,
// UDisks2): GetManagedObjects answers with `objects`.
class FakeObjectManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")

public:
    using Interfaces = QMap<QString, QVariantMap>;
    using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

    FakeObjectManager()
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
    }

    ManagedObjects objects;

public slots:
    ManagedObjects GetManagedObjects() { return objects; }
};
