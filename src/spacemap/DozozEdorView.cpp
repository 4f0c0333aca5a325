/*
 * Hosts the Dozoz Edor screen as two stages, an intro and the results, picked from the model's
 * started flag. An empty chooser falls back to the platform picker parented to this view. Every
 * results stage made gets the same chooser.
 */
#include "spacemap/DozozEdorView.h"

#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "spacemap/DozozEdorModel.h"
#include "ui/stage/IntroView.h"
#include "util/FolderChooser.h"

DozozEdorView::DozozEdorView(DozozEdorModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    // The map shows its own progress: there is no scanning step.
    setSteps({.intro = [this] { return makeIntro(); },
              .results = [this] { return new SpaceResults(m_model, m_chooseFolder); }});
    // Runs once now and again on each startedChanged, so the shown stage follows the model
    // whatever state it is in at construction.
    const auto showModelState = [this] { showStep(m_model.started() ? Step::results : Step::intro); };
    connect(&m_model, &DozozEdorModel::startedChanged, this, showModelState);
    showModelState();
}

SpaceResults* DozozEdorView::results() const
{
    // Null while the intro shows; the cast holds because the results factory above only makes
    // SpaceResults.
    return step() == Step::results ? static_cast<SpaceResults*>(stage()) : nullptr;
}

QWidget* DozozEdorView::makeIntro()
{
    auto* intro = new IntroView(
        Module::dozozEdor, QStringLiteral("See"), QStringLiteral("where your storage went"),
        QStringLiteral("Dozoz Edor builds a size map of any folder, biggest items first. Click a folder to dig deeper."),
        {QStringLiteral("Visual storage map"), QStringLiteral("Largest folders at the top"),
         QStringLiteral("Drill down with one click")},
        QStringLiteral("Map Home"));
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.start(Paths::home()); });
    return intro;
}

#include "moc_DozozEdorView.cpp"
