/*
 * Drops devices without a name and any whose kind-and-name id is already held.
 */
#include "hardware/DeviceList.h"

void DeviceList::add(const ConnectedDevice& device)
{
    if (device.name.isEmpty() || m_seen.contains(device.id()))
        return;
    m_seen.insert(device.id());
    m_devices.append(device);
}

void DeviceList::add(const QList<ConnectedDevice>& devices)
{
    for (const ConnectedDevice& device : devices)
        add(device);
}
