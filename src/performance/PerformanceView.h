#pragma once

#include "performance/PerformanceModel.h"

#include <QWidget>

class MaintenanceCard;
class ProcessListCard;
class RingStat;
class Sparkline;
class SystemMonitor;

// The Performance screen: processor, memory and storage gauges from the one
// system monitor, the processor's last 80 seconds, the heaviest processes of the
// user and the maintenance commands. Everything but the monitor starts afresh at
// every showing; processes are listed while the screen is on.
class PerformanceView : public QWidget
{
    Q_OBJECT

public:
    PerformanceView(PerformanceModel& model, SystemMonitor& monitor, QWidget* parent = nullptr);

    PerformanceModel& model() { return m_model; }
    RingStat* cpuGauge() const { return m_cpu; }
    RingStat* memoryGauge() const { return m_memory; }
    RingStat* storageGauge() const { return m_storage; }
    ProcessListCard* processList() const { return m_processes; }
    MaintenanceCard* maintenance() const { return m_maintenance; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeContent();
    QWidget* makeGauges();
    QWidget* makeHistory();
    void showCpu();
    void showHistory();
    void showMemory();
    void showStorage();
    void orderTabStops();

    SystemMonitor& m_monitor;
    PerformanceModel& m_model;
    RingStat* m_cpu = nullptr;
    RingStat* m_memory = nullptr;
    RingStat* m_storage = nullptr;
    Sparkline* m_history = nullptr;
    ProcessListCard* m_processes = nullptr;
    MaintenanceCard* m_maintenance = nullptr;
};
