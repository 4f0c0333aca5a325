#include "smartscan/SmartScanView.h"

#include "smartscan/SmartScanModels.h"
#include "smartscan/SmartScan.h"
#include "smartscan/SmartScanProgress.h"
#include "smartscan/SmartScanResults.h"
#include "smartscan/SmartScanWelcome.h"
#include "ui/DoneView.h"
#include "util/Preferences.h"
#include "util/Text.h"

SmartScanView::SmartScanView(const SmartScanModels& models, Navigate navigate, QWidget* parent)
    : StageHost(parent)
    , m_models(models)
    , m_navigate(std::move(navigate))
    , m_flow(new SmartScan(SmartScan::Steps::of(models.cleanup, models.largeFiles, models.startup), this))
{
    connect(m_flow, &SmartScan::phaseChanged, this, &SmartScanView::showPhase);
    // The finished page's text follows the preference as it is now.
    connect(&m_models.preferences, &Preferences::junkToTrashChanged, this, [this] {
        if (m_flow->phase() == SmartScan::Phase::done)
            setStage(makeDone());
    });
    showPhase();
}

void SmartScanView::showPhase()
{
    // Results and cleaning share one page.
    const SmartScan::Phase phase = m_flow->phase() == SmartScan::Phase::cleaning ? SmartScan::Phase::results
                                                                                  : m_flow->phase();
    if (int(phase) == m_shown)
        return;
    m_shown = int(phase);
    switch (phase) {
    case SmartScan::Phase::idle: {
        auto* welcome = new SmartScanWelcome(m_models.monitor);
        connect(welcome, &SmartScanWelcome::scanClicked, m_flow, &SmartScan::runScan);
        setStage(welcome);
        break;
    }
    case SmartScan::Phase::scanning:
        setStage(new SmartScanProgress(m_models.cleanup, m_models.largeFiles, m_models.startup));
        break;
    case SmartScan::Phase::results:
    case SmartScan::Phase::cleaning:
        setStage(new SmartScanResults(m_models, *m_flow, m_navigate));
        break;
    case SmartScan::Phase::done:
        setStage(makeDone());
        break;
    }
}

QWidget* SmartScanView::makeDone()
{
    const QString detail = m_models.preferences.junkToTrash()
        ? QStringLiteral("Junk was moved to the Trash. Empty it to get the space back.")
        : QStringLiteral("Junk removed. Check Large & Old Files and Startup & Security for anything else worth a look.");
    auto* done = new DoneView(Module::smartScan, formatBytes(m_flow->freed()) + QStringLiteral(" cleaned"), detail,
                              QStringLiteral("Scan Again"));
    connect(done, &DoneView::actionClicked, m_flow, &SmartScan::runScan);
    return done;
}

#include "moc_SmartScanView.cpp"
