#pragma once

#include "ui/StageHost.h"

class AppState;
class SmartScan;
class SystemMonitor;

// The Smart Scan screen: welcome, scanning, results (also while cleaning) and
// done, by the phase of its own flow. Every visit starts at the welcome page;
// the models it drives keep their results.
class SmartScanView : public StageHost
{
    Q_OBJECT

public:
    SmartScanView(AppState& state, SystemMonitor& monitor, QWidget* parent = nullptr);

    SmartScan& flow() { return *m_flow; }

private:
    void showPhase();
    QWidget* makeDone();

    AppState& m_state;
    SystemMonitor& m_monitor;
    SmartScan* m_flow;
    int m_shown = -1; // the phase whose page is up
};
