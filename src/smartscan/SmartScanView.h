#pragma once

#include "smartscan/SmartScanModels.h"
#include "ui/stage/Navigate.h"
#include "ui/stage/StageHost.h"

class SmartScan;

// The Smart Scan screen: welcome, scanning, results (also while cleaning) and
// done, by the phase of its own flow. Every visit starts at the welcome page;
// the models it drives keep their results.
class SmartScanView : public StageHost
{
    Q_OBJECT

public:
    // `flow` drives `models`; `navigate` opens the module of a result card.
    SmartScanView(SmartScan& flow, const SmartScanModels& models, Navigate navigate, QWidget* parent = nullptr);

    SmartScan& flow() { return m_flow; }

private:
    void showFlowPhase();
    QWidget* makeWelcome();
    QWidget* makeDone();

    SmartScanModels m_models;
    Navigate m_navigate;
    SmartScan& m_flow;
};
