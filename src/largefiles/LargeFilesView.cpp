/*
 * Hosts the large-files screen's three steps (introduction, scanning progress and results) and
 * keeps the shown step matching the model's phase. Each step is made by a factory handed to
 * StageHost. The progress line is rebuilt whenever the scanned count or current path changes. The
 * intro's folder line is held in a QPointer, so it reads as null once that widget is gone, and
 * root changes reach it only while it exists.
 */
#include "largefiles/LargeFilesView.h"

#include "largefiles/LargeFilesModel.h"
#include "ui/stage/FolderLine.h"
#include "ui/stage/IntroView.h"
#include "util/FolderChooser.h"

#include <QLocale>

LargeFilesView::LargeFilesView(LargeFilesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::largeFiles, QStringLiteral("Finding large files…"), [this] { return progressText(); }},
              .results = [this] { return new LargeFilesResults(m_model, m_chooseFolder); }});
    const auto showModelPhase = [this] { showPhase(m_model.phase()); };
    connect(&m_model, &LargeFilesModel::phaseChanged, this, showModelPhase);
    connect(&m_model, &LargeFilesModel::scannedCountChanged, this, &StageHost::refreshScanningDetail);
    connect(&m_model, &LargeFilesModel::currentPathChanged, this, &StageHost::refreshScanningDetail);
    connect(&m_model, &LargeFilesModel::rootChanged, this, [this] {
        if (m_folderLine)
            m_folderLine->setFolder(m_model.root());
    });
    // Shows the model's current phase right away, which can be the results if a scan has already
    // finished.
    showModelPhase();
}

TextLabel* LargeFilesView::folderLine() const
{
    // Null outside the intro step, or once the intro's folder line has been destroyed.
    return step() == Step::intro && m_folderLine ? m_folderLine->label() : nullptr;
}

QString LargeFilesView::progressText() const
{
    // The count uses locale digit grouping, so in an English locale this reads like "12,345 files
    // checked  " followed by the path.
    return QLocale().toString(m_model.scannedCount()) + QStringLiteral(" files checked  ") + m_model.currentPath();
}

QWidget* LargeFilesView::makeIntro()
{
    m_folderLine = new FolderLine(QStringLiteral("Scanning: "), m_chooseFolder);
    m_folderLine->setFolder(m_model.root());
    // Choosing a folder only sets the root; the walk starts when Scan is pressed.
    connect(m_folderLine, &FolderLine::chosen, &m_model, &LargeFilesModel::setRoot);
    auto* intro = new IntroView(
        Module::largeFiles, QStringLiteral("Find"), QStringLiteral("the files eating your space"),
        QStringLiteral("Old videos, forgotten downloads and disk images hide in folders you never open. Brimstack "
                       "lists every file over 50 MB so you can decide what goes."),
        {QStringLiteral("Sort by size and age"), QStringLiteral("Filter videos, archives, installers"),
         QStringLiteral("Everything goes to the Trash first")},
        QStringLiteral("Scan"), m_folderLine);
    // The future is dropped; progress and results arrive through phaseChanged and the count and
    // path signals.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

#include "moc_LargeFilesView.cpp"
