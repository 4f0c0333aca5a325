/*
 * Hosts the photo module's three steps: an intro page with a folder line, quick folder buttons and
 * a strictness picker; a scanning step that shows the model's status; and a results page made as a
 * new SimilarPhotosResults. The model's phase chooses the step. Root and strictness signals update
 * the intro widgets only while those widgets exist, so m_folderLine and m_strictness are checked
 * before use. The accessors return intro widgets only on the intro step, so callers never reach
 * widgets of a page that has been replaced.
 */
#include "photos/SimilarPhotosView.h"

#include "photos/SimilarPhotosModel.h"
#include "photos/StrictnessPicker.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/files/FS.h"
#include "platform/files/Paths.h"
#include "platform/files/StandardPath.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/stage/FolderLine.h"
#include "ui/stage/IntroView.h"
#include "util/FolderChooser.h"
#include "util/Text.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Each name is joined to the home folder both to set the root and to mark the chosen button, so
// entry i here matches m_folderButtons[i].
const QStringList quickFolders = {QStringLiteral("Pictures"), QStringLiteral("Desktop"), QStringLiteral("Downloads")};

} // namespace

SimilarPhotosView::SimilarPhotosView(SimilarPhotosModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    // The steps are built by these callbacks: the intro comes from makeIntro, the scanning detail
    // reads the model's status, and the results come from a new SimilarPhotosResults sharing this
    // chooser.
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::similarPhotos, QStringLiteral("Looking for similar photos…"),
                           [this] { return m_model.status(); }},
              .results = [this] { return new SimilarPhotosResults(m_model, m_chooseFolder); }});
    const auto showModelPhase = [this] { showPhase(m_model.phase()); };
    connect(&m_model, &SimilarPhotosModel::phaseChanged, this, showModelPhase);
    connect(&m_model, &SimilarPhotosModel::statusChanged, this, &StageHost::refreshScanningDetail);
    connect(&m_model, &SimilarPhotosModel::rootChanged, this, &SimilarPhotosView::showFolder);
    connect(&m_model, &SimilarPhotosModel::strictnessChanged, this, [this] {
        if (m_strictness)
            m_strictness->setStrictness(m_model.strictness());
    });
    // phaseChanged fires only on later changes, so the current phase is shown once here.
    showModelPhase();
}

TextLabel* SimilarPhotosView::folderLine() const
{
    return onIntro() ? m_folderLine->label() : nullptr;
}

QList<GlassButton*> SimilarPhotosView::folderButtons() const
{
    return onIntro() ? m_folderButtons : QList<GlassButton*>();
}

StrictnessPicker* SimilarPhotosView::strictnessPicker() const
{
    return onIntro() ? m_strictness.data() : nullptr;
}

bool SimilarPhotosView::onIntro() const
{
    // Both are needed: the step can be intro while the folder line is not yet built or is already
    // gone.
    return step() == Step::intro && m_folderLine;
}

QWidget* SimilarPhotosView::makeIntro()
{
    auto* intro = new IntroView(
        Module::similarPhotos, QStringLiteral("Tidy up"), QStringLiteral("similar photos and old screenshots"),
        PlatformWords::similarPhotosText(),
        {PlatformWords::similarPhotosAnalysis(), QStringLiteral("Keeps the sharpest, largest version"),
         QStringLiteral("Finds old screenshots on Desktop, Downloads and Documents"),
         QStringLiteral("You review every file before it's removed")},
        QStringLiteral("Scan"), makeIntroOptions());
    // The scan's future is not kept; the model's phase change moves the view on to the scanning
    // step.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QWidget* SimilarPhotosView::makeIntroOptions()
{
    auto* options = new QWidget;
    QVBoxLayout* column = Boxes::column(options, 10);
    m_folderLine = new FolderLine(QStringLiteral("Folder: "), m_chooseFolder);
    connect(m_folderLine, &FolderLine::chosen, &m_model, &SimilarPhotosModel::setRoot);
    column->addWidget(m_folderLine);
    column->addWidget(makeQuickFolders());
    m_strictness = new StrictnessPicker(m_model.strictness());
    connect(m_strictness, &StrictnessPicker::chosen, &m_model, &SimilarPhotosModel::setStrictness);
    auto* strictnessRow = new QWidget;
    Boxes::row(strictnessRow, 0)->addWidget(m_strictness, 0, Qt::AlignLeft);
    column->addWidget(strictnessRow);
    // rootChanged fires only on later changes, so the folder line and the button marks are filled
    // once for the current root.
    showFolder();
    return options;
}

QWidget* SimilarPhotosView::makeQuickFolders()
{
    // The buttons of an earlier intro page went with that page, so the list is rebuilt to hold
    // only this page's buttons.
    m_folderButtons.clear();
    auto* line = new QWidget;
    QHBoxLayout* row = Boxes::row(line, 6);
    for (const QString& name : quickFolders) {
        auto* button = new GlassButton(name);
        connect(button, &GlassButton::clicked, &m_model,
                [this, name] { m_model.setRoot(QDir(Paths::home()).filePath(name)); });
        row->addWidget(button);
        m_folderButtons.append(button);
    }
    row->addStretch(1);
    return line;
}

void SimilarPhotosView::showFolder()
{
    if (!m_folderLine) // gone with the landing page, the buttons with it
        return;
    m_folderLine->setFolder(m_model.root());
    // Both sides go through standardizedPath before they are compared. The matching button gets a
    // checkmark, and every other button's symbol is cleared to empty.
    const QString root = standardizedPath(m_model.root());
    for (qsizetype i = 0; i < m_folderButtons.size(); ++i) {
        const bool chosen = standardizedPath(QDir(Paths::home()).filePath(quickFolders[i])) == root;
        m_folderButtons[i]->setSymbol(chosen ? QStringLiteral("checkmark") : QString());
    }
}

#include "moc_SimilarPhotosView.cpp"
