#include "cleanup/CleanupView.h"

#include "util/Preferences.h"
#include "cleanup/CleanupModel.h"
#include "cleanup/CleanupResults.h"
#include "ui/DoneView.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"
#include "util/Text.h"


CleanupView::CleanupView(CleanupModel& model, Preferences& preferences, QWidget* parent)
    : StageHost(parent)
    , m_preferences(preferences)
    , m_model(model)
{
    connect(&m_model, &CleanupModel::phaseChanged, this, &CleanupView::showPhase);
    // The finished screen's text follows the current preference.
    connect(&m_preferences, &Preferences::junkToTrashChanged, this, [this] {
        if (m_kind == Stage::done)
            showStage(Stage::done, makeDone());
    });
    showPhase();
}

void CleanupView::showPhase()
{
    const CleanupModel::Phase phase = m_model.phase();
    switch (phase.kind) {
    case CleanupModel::Phase::idle:
        if (m_kind != Stage::intro)
            showStage(Stage::intro, makeIntro());
        break;
    case CleanupModel::Phase::scanning:
        if (m_kind == Stage::scanning)
            static_cast<ScanningView*>(stage())->setDetail(phase.title);
        else
            showStage(Stage::scanning,
                     new ScanningView(Module::cleanup, QStringLiteral("Looking for junk…"), phase.title));
        break;
    case CleanupModel::Phase::results:
    case CleanupModel::Phase::cleaning:
        if (m_kind != Stage::results)
            showStage(Stage::results, new CleanupResults(m_model, m_preferences));
        break;
    case CleanupModel::Phase::done:
        showStage(Stage::done, makeDone());
        break;
    }
}

void CleanupView::showStage(Stage kind, QWidget* stage)
{
    m_kind = kind;
    setStage(stage);
}

QWidget* CleanupView::makeIntro()
{
    auto* intro = new IntroView(
        Module::cleanup, QStringLiteral("Clear out"), QStringLiteral("the junk you never see"),
        QStringLiteral("Caches, logs, developer leftovers and old installers quietly pile up. Brimstack finds "
                       "them and only pre-selects what is safe to remove."),
        {QStringLiteral("App caches & logs"), QStringLiteral("Xcode and developer leftovers"),
         QStringLiteral("Old installers & device backups")},
        QStringLiteral("Scan"));
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QString CleanupView::doneDetail() const
{
    const int failed = m_model.phase().failed;
    if (failed > 0) {
        return QStringLiteral("%1 item(s) could not be removed, usually because an app is using them or access "
                              "was denied.")
            .arg(failed);
    }
    return m_preferences.junkToTrash() ? QStringLiteral("Items were moved to the Trash. Empty it to get the space back.")
                                 : QStringLiteral("Your Mac has a little more room to breathe.");
}

QWidget* CleanupView::makeDone()
{
    auto* done = new DoneView(Module::cleanup, formatBytes(m_model.phase().freed) + QStringLiteral(" cleaned"),
                              doneDetail(), QStringLiteral("Scan Again"));
    connect(done, &DoneView::actionClicked, &m_model, [this] { m_model.scan(); });
    return done;
}

#include "moc_CleanupView.cpp"
