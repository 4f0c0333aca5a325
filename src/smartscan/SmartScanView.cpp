/*
 * Picks the Smart Scan page from the flow's phase and builds each page on request. The constructor
 * registers one factory per step with StageHost, then follows phaseChanged. The welcome and done
 * pages start a new scan through the flow. The results page is handed the models, the flow and the
 * navigate callback.
 */
#include "smartscan/SmartScanView.h"

#include "cleanup/CleanupModel.h"
#include "smartscan/SmartScanModels.h"
#include "smartscan/SmartScan.h"
#include "smartscan/SmartScanProgress.h"
#include "smartscan/SmartScanResults.h"
#include "smartscan/SmartScanWelcome.h"
#include "ui/stage/DoneView.h"
#include "util/Preferences.h"
#include "util/Text.h"

SmartScanView::SmartScanView(SmartScan& flow, const SmartScanModels& models, Navigate navigate, QWidget* parent)
    : StageHost(parent)
    , m_models(models)
    , m_navigate(std::move(navigate))
    , m_flow(flow)
{
    setSteps({.intro = [this] { return makeWelcome(); },
              .scanning = {.own = [this] {
                               return new SmartScanProgress(m_models.cleanup, m_models.largeFiles, m_models.startup);
                           }},
              .results = [this] { return new SmartScanResults(m_models, m_flow, m_navigate); },
              .done = [this] { return makeDone(); }});
    connect(&m_flow, &SmartScan::phaseChanged, this, &SmartScanView::showFlowPhase);
    showFlowPhase();
}

void SmartScanView::showFlowPhase()
{
    switch (m_flow.phase()) {
    case SmartScan::Phase::idle:
        showStep(Step::intro);
        break;
    case SmartScan::Phase::scanning:
        showStep(Step::scanning);
        break;
    case SmartScan::Phase::results:
    // While cleaning, the results page stays up, and its bottom bar keeps the clean action
    // disabled.
    case SmartScan::Phase::cleaning: // one page for both
        showStep(Step::results);
        break;
    case SmartScan::Phase::done:
        showStep(Step::done);
        break;
    }
}

QWidget* SmartScanView::makeWelcome()
{
    auto* welcome = new SmartScanWelcome(m_models.monitor);
    connect(welcome, &SmartScanWelcome::scanClicked, &m_flow, &SmartScan::runScan);
    return welcome;
}

QWidget* SmartScanView::makeDone()
{
    // Told by what the clean did: items already in the Trash are deleted whatever the
    // setting, and items that failed are named with the removal's own reason.
    const CleanupModel::Phase& cleaned = m_models.cleanup.phase();
    // A clean that has not reached done gets the generic text; when done, trashed picks the Trash
    // wording, and any problems text replaces either.
    const bool isDone = cleaned.kind == CleanupModel::Phase::done;
    QString detail = isDone && cleaned.trashed
        ? QStringLiteral("Junk was moved to the Trash. Empty it to get the space back.")
        : QStringLiteral("Junk removed. Check Large & Old Files and Startup & Security for anything else worth a look.");
    if (isDone && !cleaned.problems.isEmpty())
        detail = cleaned.problems;
    // The headline is the flow's freed byte count, formatted, followed by " cleaned".
    auto* done = new DoneView(Module::smartScan, formatBytes(m_flow.freed()) + QStringLiteral(" cleaned"), detail,
                              QStringLiteral("Scan Again"));
    connect(done, &DoneView::actionClicked, &m_flow, &SmartScan::runScan);
    return done;
}

#include "moc_SmartScanView.cpp"
