#pragma once

#include "hardware/HardwareCard.h"

class HardwareModel;
class SystemMonitor;
class TextLabel;

// "This Computer": the model and its identifier, chip, cores, memory, system and
// uptime, with the thermal state as a badge.
class ThisMacCard : public HardwareCard
{
    Q_OBJECT

public:
    ThisMacCard(HardwareModel& model, SystemMonitor& monitor, QWidget* parent = nullptr);

    // "Normal", "Warm", "Hot", "Critical" or "Unknown".
    QString thermalLabel() const;

private:
    void showThermal();
    void showFacts();
    void showUptime();

    HardwareModel& m_model;
    SystemMonitor& m_monitor;
    TextLabel* m_uptime = nullptr;
};
