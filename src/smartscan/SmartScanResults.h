#pragma once

#include <QWidget>

class AppState;
class BottomBar;
class GlassButton;
class ResultCard;
class SmartScan;
class SystemMonitor;

// Smart Scan's results: four cards (junk, large files, startup items, system)
// that open their modules, and the bottom bar that cleans the selected junk.
class SmartScanResults : public QWidget
{
    Q_OBJECT

public:
    SmartScanResults(AppState& state, SystemMonitor& monitor, SmartScan& flow, QWidget* parent = nullptr);

    QList<ResultCard*> cards() const { return m_cards; }
    BottomBar* bottomBar() const { return m_bottom; }
    GlassButton* rescanButton() const { return m_rescan; }

private:
    QWidget* makeGrid();
    void showFigures();

    AppState& m_state;
    SystemMonitor& m_monitor;
    SmartScan& m_flow;
    QList<ResultCard*> m_cards;
    BottomBar* m_bottom;
    GlassButton* m_rescan;
};
