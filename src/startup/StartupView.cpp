#include "startup/StartupView.h"

#include "startup/StartupModel.h"
#include "startup/StartupResults.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"

StartupView::StartupView(StartupModel& model, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
{
    connect(&m_model, &StartupModel::scanningChanged, this, &StartupView::showState);
    connect(&m_model, &StartupModel::hasScannedChanged, this, &StartupView::showState);
    showState();
}

void StartupView::showState()
{
    const Stage wanted = m_model.hasScanned() ? Stage::results : m_model.scanning() ? Stage::scanning : Stage::intro;
    if (wanted == m_stage)
        return;
    m_stage = wanted;
    switch (wanted) {
    case Stage::results:
        setStage(new StartupResults(m_model));
        break;
    case Stage::scanning:
        setStage(new ScanningView(Module::startup, QStringLiteral("Checking startup items…"),
                                  QStringLiteral("Verifying code signatures")));
        break;
    case Stage::intro:
    case Stage::none:
        setStage(makeIntro());
        break;
    }
}

QWidget* StartupView::makeIntro()
{
    auto* intro = new IntroView(
        Module::startup, QStringLiteral("Check"), QStringLiteral("what starts with your Mac"),
        QStringLiteral("Adware and leftovers from old apps often hide as background launch items. Brimstack checks "
                       "who signed each one and flags anything unsigned, orphaned or matching known adware."),
        {QStringLiteral("Code signature verification"), QStringLiteral("Known adware name matching"),
         QStringLiteral("Remove items in one click")},
        QStringLiteral("Scan"));
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

#include "moc_StartupView.cpp"
