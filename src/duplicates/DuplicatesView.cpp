/*
 * Hosts the three Duplicates steps and switches between them whenever the model's phase changes.
 * The intro comes from makeIntro, and the scanning step reads the model's status. The results step
 * is a DupResults that shares the model and the folder chooser. The folder line lives only inside
 * the intro, so it is held through a QPointer and checked before use.
 */
#include "duplicates/DuplicatesView.h"

#include "duplicates/DuplicatesModel.h"
#include "ui/stage/FolderLine.h"
#include "ui/stage/IntroView.h"
#include "util/FolderChooser.h"

DuplicatesView::DuplicatesView(DuplicatesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::duplicates, QStringLiteral("Looking for duplicates…"), [this] { return m_model.status(); }},
              .results = [this] { return new DupResults(m_model, m_chooseFolder); }});
    const auto showModelPhase = [this] { showPhase(m_model.phase()); };
    connect(&m_model, &DuplicatesModel::phaseChanged, this, showModelPhase);
    connect(&m_model, &DuplicatesModel::statusChanged, this, &StageHost::refreshScanningDetail);
    connect(&m_model, &DuplicatesModel::rootChanged, this, [this] {
        if (m_folderLine)
            m_folderLine->setFolder(m_model.root());
    });
    // Shows the model's current phase at once, since phaseChanged only fires on later changes.
    showModelPhase();
}

TextLabel* DuplicatesView::folderLine() const
{
    return step() == Step::intro && m_folderLine ? m_folderLine->label() : nullptr;
}

QWidget* DuplicatesView::makeIntro()
{
    m_folderLine = new FolderLine(QStringLiteral("Folder: "), m_chooseFolder);
    m_folderLine->setFolder(m_model.root());
    // Choosing a folder only sets the root; the scan starts from the intro's action.
    connect(m_folderLine, &FolderLine::chosen, &m_model, &DuplicatesModel::setRoot);
    auto* intro = new IntroView(
        Module::duplicates, QStringLiteral("Spot"), QStringLiteral("and delete duplicate files"),
        QStringLiteral("Brimstack compares file contents byte for byte, not just names, so only true copies show up. "
                       "The oldest copy is always kept."),
        {QStringLiteral("Exact content matching (SHA-256)"), QStringLiteral("Oldest copy kept automatically"),
         QStringLiteral("Removed copies go to the Trash")},
        QStringLiteral("Scan"), m_folderLine);
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

#include "moc_DuplicatesView.cpp"
