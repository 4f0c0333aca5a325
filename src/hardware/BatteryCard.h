#pragma once

#include "hardware/HardwareCard.h"

class HardwareModel;
struct BatteryInfo;

// "Battery": health against the design capacity, charge and power state,
// cycles, and the figures the battery reports.
class BatteryCard : public HardwareCard
{
    Q_OBJECT

public:
    explicit BatteryCard(HardwareModel& model, QWidget* parent = nullptr);

private:
    void showBattery();
    QWidget* healthAndCharge(const BatteryInfo& battery) const;

    HardwareModel& m_model;
};
