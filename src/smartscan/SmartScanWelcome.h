#pragma once

#include <QWidget>

class ActionCircle;
class RingStat;
class SystemMonitor;

// Smart Scan's welcome page: the hero tile, the greeting, three live figures
// (free storage, memory used, processor load) and the Scan button.
class SmartScanWelcome : public QWidget
{
    Q_OBJECT

public:
    explicit SmartScanWelcome(SystemMonitor& monitor, QWidget* parent = nullptr);

    ActionCircle* scanButton() const { return m_scan; }
    RingStat* storageTile() const { return m_storage; }
    RingStat* memoryTile() const { return m_memory; }
    RingStat* cpuTile() const { return m_cpu; }

signals:
    void scanClicked();

private:
    QWidget* makeTiles();
    void showFigures();

    SystemMonitor& m_monitor;
    RingStat* m_storage = nullptr;
    RingStat* m_memory = nullptr;
    RingStat* m_cpu = nullptr;
    ActionCircle* m_scan;
};
