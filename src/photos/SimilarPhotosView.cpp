#include "photos/SimilarPhotosView.h"

#include "photos/SimilarPhotosModel.h"
#include "photos/StrictnessPicker.h"
#include "platform/FS.h"
#include "platform/Paths.h"
#include "platform/StandardPath.h"
#include "platform/Symbols.h"
#include "ui/Boxes.h"
#include "ui/GlassButton.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/FolderChooser.h"
#include "util/Text.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QStringList quickFolders = {QStringLiteral("Pictures"), QStringLiteral("Desktop"), QStringLiteral("Downloads")};

} // namespace

SimilarPhotosView::SimilarPhotosView(SimilarPhotosModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    connect(&m_model, &SimilarPhotosModel::phaseChanged, this, &SimilarPhotosView::showState);
    connect(&m_model, &SimilarPhotosModel::statusChanged, this, [this] {
        if (m_kind == Stage::scanning)
            static_cast<ScanningView*>(stage())->setDetail(m_model.status());
    });
    connect(&m_model, &SimilarPhotosModel::rootChanged, this, &SimilarPhotosView::showFolder);
    connect(&m_model, &SimilarPhotosModel::strictnessChanged, this, [this] {
        if (m_strictness)
            m_strictness->setStrictness(m_model.strictness());
    });
    showState();
}

void SimilarPhotosView::showState()
{
    switch (m_model.phase()) {
    case SimilarPhotosModel::Phase::intro:
        if (m_kind != Stage::intro)
            showStage(Stage::intro, makeIntro());
        break;
    case SimilarPhotosModel::Phase::scanning:
        if (m_kind != Stage::scanning)
            showStage(Stage::scanning, new ScanningView(Module::similarPhotos, QStringLiteral("Looking for similar photos…"),
                                                        m_model.status()));
        break;
    case SimilarPhotosModel::Phase::results:
        if (m_kind != Stage::results)
            showStage(Stage::results, new SimilarPhotosResults(m_model, m_chooseFolder));
        break;
    }
}

void SimilarPhotosView::showStage(Stage kind, QWidget* stage)
{
    if (kind != Stage::intro) {
        m_folderLine = nullptr;
        m_folderButtons.clear();
        m_strictness = nullptr;
    }
    m_kind = kind;
    setStage(stage);
}

QWidget* SimilarPhotosView::makeIntro()
{
    auto* intro = new IntroView(
        Module::similarPhotos, QStringLiteral("Tidy up"), QStringLiteral("similar photos and old screenshots"),
        QStringLiteral("Brimstack looks at what's in each picture, not just the file, to find bursts, retakes and resized "
                       "copies. The best shot of each group is kept. Your Photos library itself isn't scanned — Photos "
                       "has its own Duplicates album for that."),
        {QStringLiteral("Groups look-alike shots with on-device Vision"), QStringLiteral("Keeps the sharpest, largest version"),
         QStringLiteral("Finds old screenshots on Desktop, Downloads and Documents"),
         QStringLiteral("You review every file before it's removed")},
        QStringLiteral("Scan"), makeIntroOptions());
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QWidget* SimilarPhotosView::makeIntroOptions()
{
    auto* options = new QWidget;
    QVBoxLayout* column = Boxes::column(options, 10, {0, 6, 0, 0});
    column->addWidget(makeFolderRow());
    column->addWidget(makeQuickFolders());
    m_strictness = new StrictnessPicker(m_model.strictness());
    connect(m_strictness, &StrictnessPicker::chosen, &m_model, &SimilarPhotosModel::setStrictness);
    auto* strictnessRow = new QWidget;
    Boxes::row(strictnessRow, 0)->addWidget(m_strictness, 0, Qt::AlignLeft);
    column->addWidget(strictnessRow);
    showFolder();
    return options;
}

QWidget* SimilarPhotosView::makeFolderRow()
{
    auto* line = new QWidget;
    QHBoxLayout* row = Boxes::row(line, 8);
    m_folderLine = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText(), Qt::ElideMiddle);
    auto* change = new GlassButton(QStringLiteral("Change…"));
    connect(change, &GlassButton::clicked, this, [this] {
        if (const std::optional<QString> chosen = m_chooseFolder(m_model.root()))
            m_model.setRoot(*chosen);
    });
    row->addWidget(m_folderLine, 0, Qt::AlignVCenter);
    row->addWidget(change, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

QWidget* SimilarPhotosView::makeQuickFolders()
{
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
    if (!m_folderLine)
        return;
    m_folderLine->setText(QStringLiteral("Folder: ") + prettyPath(m_model.root()));
    const QString root = standardizedPath(m_model.root());
    for (qsizetype i = 0; i < m_folderButtons.size(); ++i) {
        const bool chosen = standardizedPath(QDir(Paths::home()).filePath(quickFolders[i])) == root;
        m_folderButtons[i]->setSymbol(chosen ? QStringLiteral("checkmark") : QString());
    }
}

#include "moc_SimilarPhotosView.cpp"
