/*
 * Hosts the cleanup stages in a StageHost, giving one factory per step, and switches steps each
 * time the model's phase changes. The results and cleaning phases both show the result list, so
 * the list stays up while a removal is reviewed. The finished screen takes the bytes freed and the
 * removal's own problem text or Trash note from the done phase.
 */
#include "cleanup/CleanupView.h"

#include "platform/desktop/PlatformWords.h"
#include "util/Preferences.h"
#include "cleanup/CleanupModel.h"
#include "cleanup/CleanupResults.h"
#include "ui/stage/DoneView.h"
#include "ui/stage/IntroView.h"
#include "util/Text.h"

CleanupView::CleanupView(CleanupModel& model, Preferences& preferences, QWidget* parent)
    : StageHost(parent)
    , m_preferences(preferences)
    , m_model(model)
{
    // The scanning step's changing line is read from the phase title, the category being scanned.
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::cleanup, QStringLiteral("Looking for junk…"), [this] { return m_model.phase().title; }},
              .results = [this] { return new CleanupResults(m_model, m_preferences); },
              .done = [this] { return makeDone(); }});
    connect(&m_model, &CleanupModel::phaseChanged, this, &CleanupView::showModelPhase);
    // Called once at construction, so a view made mid-scan or after a clean starts on the matching
    // step.
    showModelPhase();
}

void CleanupView::showModelPhase()
{
    switch (m_model.phase().kind) {
    case CleanupModel::Phase::idle:
        showStep(Step::intro);
        break;
    case CleanupModel::Phase::scanning:
        showStep(Step::scanning);
        break;
    case CleanupModel::Phase::results:
    // Cleaning keeps the list on screen while the review is open.
    case CleanupModel::Phase::cleaning:
        showStep(Step::results);
        break;
    case CleanupModel::Phase::done:
        showStep(Step::done);
        break;
    }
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
    // The intro's button starts the first scan; its phase change then moves the view on.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

// Told by what the removal did: its own reason when some items failed.
QString CleanupView::doneDetail() const
{
    const CleanupModel::Phase& done = m_model.phase();
    // Problems from the removal take precedence; otherwise the text depends on whether the items
    // went to a Trash.
    if (!done.problems.isEmpty())
        return done.problems;
    return done.trashed ? QStringLiteral("Items were moved to the Trash. Empty it to get the space back.")
                        : PlatformWords::moreRoomToBreathe();
}

QWidget* CleanupView::makeDone()
{
    auto* done = new DoneView(Module::cleanup, formatBytes(m_model.phase().freed) + QStringLiteral(" cleaned"),
                              doneDetail(), QStringLiteral("Scan Again"));
    // Scanning again resets the list and returns the view to the scanning step.
    connect(done, &DoneView::actionClicked, &m_model, [this] { m_model.scan(); });
    return done;
}

#include "moc_CleanupView.cpp"
