#pragma once

#include <QWidget>

class Meter;
class PushButton;
class Sparkline;
class SystemMonitor;
class TextLabel;

// The content of the menu-bar extra's popup: the app's name and the uptime, the
// processor, memory and storage meters, the processor history, and the buttons
// that bring back the main window or quit. Follows the monitor's every sample.
// A screen reader finds it among the application's windows while it is open.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 280;

    explicit MenuBarView(SystemMonitor* monitor, QWidget* parent = nullptr);

signals:
    void openRequested();
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* headerRow();
    QWidget* buttonRow();
    void showUptime();
    void showCpu();
    void showMemory();
    void showStorage();
    void showHistory();

    SystemMonitor* m_monitor;
    TextLabel* m_uptime = nullptr;
    Meter* m_cpu = nullptr;
    Meter* m_memory = nullptr;
    Meter* m_storage = nullptr;
    Sparkline* m_history = nullptr;
    PushButton* m_open = nullptr;
};
