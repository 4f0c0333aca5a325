#pragma once

#include "smartscan/SmartScanModels.h"
#include "ui/stage/Navigate.h"

#include <QWidget>

class BottomBar;
class GlassButton;
class ResultCard;
class SmartScan;

// Smart Scan's results: four cards (junk, large files, startup items, system)
// that open their modules, and the bottom bar that cleans the selected junk.
class SmartScanResults : public QWidget
{
    Q_OBJECT

public:
    // `navigate` opens a card's module.
    SmartScanResults(const SmartScanModels& models, SmartScan& flow, Navigate navigate, QWidget* parent = nullptr);

    QList<ResultCard*> cards() const { return m_cards; }
    BottomBar* bottomBar() const { return m_bottom; }
    GlassButton* rescanButton() const { return m_rescan; }

private:
    QWidget* makeGrid();
    void showFigures();

    SmartScanModels m_models;
    SmartScan& m_flow;
    Navigate m_navigate;
    QList<ResultCard*> m_cards;
    BottomBar* m_bottom;
    GlassButton* m_rescan;
};
