#pragma once

#include "hardware/HardwareCard.h"

class HardwareModel;
class IconButton;
struct ConnectedDevice;

// "Connected devices": one row per USB, Thunderbolt and Bluetooth device, with
// its own Refresh button.
class DevicesCard : public HardwareCard
{
    Q_OBJECT

public:
    explicit DevicesCard(HardwareModel& model, QWidget* parent = nullptr);

    IconButton* refreshButton() const { return m_refresh; }

private:
    void showDevices();
    static QWidget* deviceRow(const ConnectedDevice& device);

    HardwareModel& m_model;
    IconButton* m_refresh;
};
