#pragma once

#include "devtools/DevCommandSheet.h"
#include "devtools/DevSimulatorCard.h"
#include "ui/stage/StageHost.h"

#include <QPointer>

class DevToolsModel;
struct DevPhase;
class Pools;

// The Developer Tools screen: the introduction, the scan and the measurement
// with their progress, then the results; over any of them the sheet of a tool
// clean-up the model has prepared. It owns its model, made anew for each visit.
class DevToolsView : public StageHost
{
    Q_OBJECT

public:
    // Clean-ups run through `runner`, runtime commands
    // are copied through `copy`.
    DevToolsView(Pools& pools, DevToolsModel& model, DevCommandRun::Runner runner, DevSimulatorCard::Copy copy,
                 QWidget* parent = nullptr);

    DevToolsModel& model() const { return m_model; }
    DevCommandSheet* commandSheet() const { return m_sheet; }

private:
    void showModelPhase();
    void showMeasuring(const DevPhase& phase);
    void showSheet();
    QWidget* makeIntro();
    QWidget* makeMeasuring();

    Pools& m_pools;
    DevToolsModel& m_model;
    DevCommandRun::Runner m_runner;
    DevSimulatorCard::Copy m_copy;
    QPointer<QWidget> m_measuring;
    QPointer<DevCommandSheet> m_sheet;
};
