/*
 * Holds one stage widget at a time in a zero-spacing column. A stage is either set directly or
 * made from the Steps factories for a step. m_step records which step is on screen, so a repeated
 * request reuses the widget already there. remakeStep and refreshScanningDetail act only on the
 * step that is current.
 */
#include "ui/stage/StageHost.h"

#include "ui/paint/Boxes.h"
#include "ui/stage/ScanningView.h"

#include <QVBoxLayout>

StageHost::StageHost(QWidget* parent)
    : QWidget(parent)
{
    // This installs the layout that setStage later reaches through layout(); setStage must not run
    // before it.
    Boxes::column(this, 0);
}

void StageHost::setStage(QWidget* stage)
{
    if (m_stage) {
        layout()->removeWidget(m_stage);
        m_stage->hide();
        m_stage->deleteLater();
    }
    // The step is cleared here because a stage set directly is none of the steps. showStep and
    // remakeStep set the step again after this call.
    m_step = Step::none;
    m_stage = stage;
    layout()->addWidget(stage);
    stage->show();
}

void StageHost::setSteps(Steps steps)
{
    m_steps = std::move(steps);
}

void StageHost::showStep(Step step)
{
    // Asking for the step already shown only rereads the scanning detail; nothing is rebuilt.
    if (step == m_step) {
        refreshScanningDetail();
        return;
    }
    setStage(make(step));
    m_step = step;
}

void StageHost::showPhase(ScanPhase phase, Step whileRescanning)
{
    switch (phase) {
    case ScanPhase::intro:
        showStep(Step::intro);
        break;
    case ScanPhase::scanning:
        showStep(Step::scanning);
        break;
    case ScanPhase::results:
        showStep(Step::results);
        break;
    case ScanPhase::rescanning:
        showStep(whileRescanning);
        break;
    }
}

void StageHost::remakeStep()
{
    // The current step is saved first because setStage resets m_step to none.
    const Step current = m_step;
    if (current == Step::none)
        return;
    setStage(make(current));
    m_step = current;
}

void StageHost::refreshScanningDetail()
{
    if (m_step != Step::scanning || !m_steps.scanning.detail)
        return;
    if (auto* scanning = qobject_cast<ScanningView*>(m_stage.data()))
        scanning->setDetail(m_steps.scanning.detail());
}

QWidget* StageHost::make(Step step) const
{
    switch (step) {
    case Step::intro:
        return m_steps.intro();
    case Step::scanning: {
        const Scanning& scanning = m_steps.scanning;
        // A module's own scanning screen, when given, replaces the kit's ScanningView. Without a
        // detail function the detail line starts empty.
        if (scanning.own)
            return scanning.own();
        return new ScanningView(scanning.module, scanning.title, scanning.detail ? scanning.detail() : QString());
    }
    case Step::results:
        return m_steps.results();
    case Step::done:
        return m_steps.done();
    case Step::none:
        break;
    }
    return new QWidget;
}

#include "moc_StageHost.cpp"
