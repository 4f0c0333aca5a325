#include "largefiles/LargeFilesView.h"

#include "largefiles/LargeFilesModel.h"
#include "platform/Symbols.h"
#include "ui/Boxes.h"
#include "ui/GlassButton.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/FolderChooser.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QLocale>

LargeFilesView::LargeFilesView(LargeFilesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    connect(&m_model, &LargeFilesModel::scanningChanged, this, &LargeFilesView::showState);
    connect(&m_model, &LargeFilesModel::hasScannedChanged, this, &LargeFilesView::showState);
    const auto showProgress = [this] {
        if (m_kind == Stage::scanning)
            static_cast<ScanningView*>(stage())->setDetail(progressText());
    };
    connect(&m_model, &LargeFilesModel::scannedCountChanged, this, showProgress);
    connect(&m_model, &LargeFilesModel::currentPathChanged, this, showProgress);
    connect(&m_model, &LargeFilesModel::rootChanged, this, [this] {
        if (m_folderLine)
            m_folderLine->setText(folderLineText());
    });
    showState();
}

void LargeFilesView::showState()
{
    if (m_model.scanning()) {
        if (m_kind != Stage::scanning)
            showStage(Stage::scanning,
                     new ScanningView(Module::largeFiles, QStringLiteral("Finding large files…"), progressText()));
    } else if (m_model.hasScanned()) {
        if (m_kind != Stage::results)
            showStage(Stage::results, new LargeFilesResults(m_model, m_chooseFolder));
    } else if (m_kind == Stage::none) {
        // Once a scan has begun the introduction is not shown again: the scan's end
        // clears `scanning` just before it sets `hasScanned`.
        showStage(Stage::intro, makeIntro());
    }
}

void LargeFilesView::showStage(Stage kind, QWidget* stage)
{
    if (kind != Stage::intro)
        m_folderLine = nullptr;
    m_kind = kind;
    setStage(stage);
}

QString LargeFilesView::folderLineText() const
{
    return QStringLiteral("Scanning: ") + prettyPath(m_model.root());
}

QString LargeFilesView::progressText() const
{
    return QLocale().toString(m_model.scannedCount()) + QStringLiteral(" files checked  ") + m_model.currentPath();
}

QWidget* LargeFilesView::makeIntro()
{
    auto* intro = new IntroView(
        Module::largeFiles, QStringLiteral("Find"), QStringLiteral("the files eating your space"),
        QStringLiteral("Old videos, forgotten downloads and disk images hide in folders you never open. Brimstack "
                       "lists every file over 50 MB so you can decide what goes."),
        {QStringLiteral("Sort by size and age"), QStringLiteral("Filter videos, archives, installers"),
         QStringLiteral("Everything goes to the Trash first")},
        QStringLiteral("Scan"), makeFolderLine());
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QWidget* LargeFilesView::makeFolderLine()
{
    auto* line = new QWidget;
    QHBoxLayout* row = Boxes::row(line, 8, {0, 6, 0, 0});
    TextLabel* text = TextLabel::oneLine(folderLineText(), Symbols::textFont(12), Theme::softText(), Qt::ElideMiddle);
    auto* change = new GlassButton(QStringLiteral("Change…"));
    connect(change, &GlassButton::clicked, this, [this] {
        if (const std::optional<QString> chosen = m_chooseFolder(m_model.root()))
            m_model.setRoot(*chosen);
    });
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addWidget(change, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_folderLine = text;
    return line;
}

#include "moc_LargeFilesView.cpp"
