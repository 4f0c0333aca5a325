/*
 * Drives the Privacy screen from its model's phase. The constructor gives StageHost a factory for
 * each of the intro, scanning and results steps, then shows the step that matches the model's
 * phase now and again on every phaseChanged. When the model needs a browser ended against its
 * will, EndAnywayDialog asks over this view, and its callback calls endAnyway on the model. The
 * intro's button starts the scan.
 */
#include "privacy/PrivacyView.h"

#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyResults.h"
#include "ui/dialogs/EndAnywayDialog.h"
#include "ui/stage/IntroView.h"

PrivacyView::PrivacyView(PrivacyModel& model, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
{
    // The scanning step's lambda asks the model for its current scan step on each call, which is
    // why a new phase signal is enough to show a new step.
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::privacy, QStringLiteral("Looking for traces\u2026"), [this] { return m_model.scanStep(); }},
              .results = [this] { return new PrivacyResults(m_model); }});
    // A new step of the scan comes with the phase.
    connect(&m_model, &PrivacyModel::phaseChanged, this, &PrivacyView::showModelPhase);
    connect(&m_model, &PrivacyModel::endConfirmationNeeded, this,
            [this](PrivBrowser browser, ProcessSignal::QuitRequest why) {
                // The callback holds a pointer to the model and a copy of the browser, not the
                // view.
                EndAnywayDialog::ask(this, browser.title(), why,
                                     [model = &m_model, browser] { model->endAnyway(browser); });
            });
    // phaseChanged reports only later changes, so the current phase is shown once here; a model
    // that is already scanning or has results opens at its own step.
    showModelPhase();
}

void PrivacyView::showModelPhase()
{
    // Each of the three phases maps onto one step.
    switch (m_model.phase()) {
    case PrivacyModel::Phase::idle:
        showStep(Step::intro);
        break;
    case PrivacyModel::Phase::scanning:
        showStep(Step::scanning);
        break;
    case PrivacyModel::Phase::results:
        showStep(Step::results);
        break;
    }
}

QWidget* PrivacyView::makeIntro()
{
    auto* intro = new IntroView(
        Module::privacy, QStringLiteral("Erase"), QStringLiteral("the traces you leave behind"),
        QStringLiteral("Browsers, recent-item lists and saved networks quietly record what you do. Brimstack shows "
                       "exactly what's stored, pre-selects only caches, and lets you review every file before it "
                       "goes."),
        {QStringLiteral("Browser history, cookies & caches"),
         QStringLiteral("Extensions, recent items & Wi\u2011Fi networks"),
         QStringLiteral("Which apps can use your camera, mic & files")},
        QStringLiteral("Scan"));
    // The model is the connection's context, so the connection goes when the model is destroyed.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

#include "moc_PrivacyView.cpp"
