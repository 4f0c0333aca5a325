#include "spacemap/DozozEdorView.h"

#include "platform/FS.h"
#include "platform/Paths.h"
#include "spacemap/DozozEdorModel.h"
#include "ui/IntroView.h"
#include "util/FolderChooser.h"

DozozEdorView::DozozEdorView(DozozEdorModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    connect(&m_model, &DozozEdorModel::startedChanged, this, &DozozEdorView::showState);
    showState();
}

SpaceResults* DozozEdorView::results() const
{
    return m_showsMap ? static_cast<SpaceResults*>(stage()) : nullptr;
}

void DozozEdorView::showState()
{
    if (m_model.started()) {
        if (!m_showsMap) {
            m_showsMap = true;
            setStage(new SpaceResults(m_model, m_chooseFolder));
        }
        return;
    }
    auto* intro = new IntroView(
        Module::dozozEdor, QStringLiteral("See"), QStringLiteral("where your storage went"),
        QStringLiteral("Dozoz Edor builds a size map of any folder, biggest items first. Click a folder to dig deeper."),
        {QStringLiteral("Visual storage map"), QStringLiteral("Largest folders at the top"),
         QStringLiteral("Drill down with one click")},
        QStringLiteral("Map Home"));
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.start(Paths::home()); });
    setStage(intro);
}

#include "moc_DozozEdorView.cpp"
