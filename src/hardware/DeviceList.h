#pragma once

#include "hardware/ConnectedDevice.h"

#include <QList>
#include <QSet>

// Devices in the order found, one per kind and name: the first one found wins,
// and nameless ones are dropped.
class DeviceList
{
public:
    void add(const ConnectedDevice& device);
    void add(const QList<ConnectedDevice>& devices);
    const QList<ConnectedDevice>& devices() const { return m_devices; }

private:
    QList<ConnectedDevice> m_devices;
    QSet<QString> m_seen;
};
