#include "privacy/PrivacyView.h"

#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyResults.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"

PrivacyView::PrivacyView(PrivacyModel& model, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
{
    connect(&m_model, &PrivacyModel::phaseChanged, this, &PrivacyView::showPhase);
    showPhase();
}

void PrivacyView::showPhase()
{
    switch (m_model.phase()) {
    case PrivacyModel::Phase::idle: {
        if (m_face == Face::intro)
            return;
        m_face = Face::intro;
        auto* intro = new IntroView(
            Module::privacy, QStringLiteral("Erase"), QStringLiteral("the traces you leave behind"),
            QStringLiteral("Browsers, recent-item lists and saved networks quietly record what you do. Brimstack shows "
                           "exactly what's stored, pre-selects only caches, and lets you review every file before it "
                           "goes."),
            {QStringLiteral("Browser history, cookies & caches"),
             QStringLiteral("Extensions, recent items & Wi\u2011Fi networks"),
             QStringLiteral("Which apps can use your camera, mic & files")},
            QStringLiteral("Scan"));
        connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
        setStage(intro);
        return;
    }
    case PrivacyModel::Phase::scanning:
        if (m_face == Face::scanning) {
            static_cast<ScanningView*>(stage())->setDetail(m_model.scanStep());
            return;
        }
        m_face = Face::scanning;
        setStage(new ScanningView(Module::privacy, QStringLiteral("Looking for traces\u2026"), m_model.scanStep()));
        return;
    case PrivacyModel::Phase::results:
        if (m_face == Face::results)
            return;
        m_face = Face::results;
        setStage(new PrivacyResults(m_model));
        return;
    }
}

#include "moc_PrivacyView.cpp"
