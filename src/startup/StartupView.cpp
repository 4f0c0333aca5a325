/*
 * Runs the startup screen as a StageHost with three steps, intro, scanning and results. The intro
 * and results widgets are built only when their step is shown. The shown step follows the model's
 * phase, which is applied once at construction and again on every phaseChanged. The intro's action
 * starts a scan on the model, whose phase change then moves the screen on.
 */
#include "startup/StartupView.h"

#include "platform/desktop/PlatformWords.h"
#include "startup/StartupModel.h"
#include "startup/StartupResults.h"
#include "ui/stage/IntroView.h"

StartupView::StartupView(StartupModel& model, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
{
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::startup, QStringLiteral("Checking startup items…"),
                           [] { return PlatformWords::startupScanningDetail(); }},
              .results = [this] { return new StartupResults(m_model); }});
    const auto showModelPhase = [this] { showPhase(m_model.phase(), Step::results); };
    connect(&m_model, &StartupModel::phaseChanged, this, showModelPhase);
    // Called once here, so the view matches a model that is already mid-scan or finished when the
    // view is created.
    showModelPhase();
}

QWidget* StartupView::makeIntro()
{
    auto* intro = new IntroView(
        Module::startup, QStringLiteral("Check"), PlatformWords::whatStartsWithYourComputer(),
        PlatformWords::startupIntroText(),
        {PlatformWords::startupCheckBullet(), QStringLiteral("Known adware name matching"),
         QStringLiteral("Remove items in one click")},
        QStringLiteral("Scan"));
    // With the model as context, the connection ends when either the intro or the model is
    // destroyed.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

#include "moc_StartupView.cpp"
