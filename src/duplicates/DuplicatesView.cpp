#include "duplicates/DuplicatesView.h"

#include "platform/Symbols.h"
#include "duplicates/DuplicatesModel.h"
#include "ui/Boxes.h"
#include "ui/GlassButton.h"
#include "ui/IntroView.h"
#include "ui/ScanningView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/FolderChooser.h"
#include "util/Text.h"

#include <QHBoxLayout>

DuplicatesView::DuplicatesView(DuplicatesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_chooseFolder(chooseFolder ? std::move(chooseFolder) : FolderChooser([this](const QString& start) {
                         return FS::chooseFolder(start, this);
                     }))
{
    connect(&m_model, &DuplicatesModel::scanningChanged, this, &DuplicatesView::showState);
    connect(&m_model, &DuplicatesModel::hasScannedChanged, this, &DuplicatesView::showState);
    connect(&m_model, &DuplicatesModel::statusChanged, this, [this] {
        if (m_kind == Stage::scanning)
            static_cast<ScanningView*>(stage())->setDetail(m_model.status());
    });
    connect(&m_model, &DuplicatesModel::rootChanged, this, [this] {
        if (m_folderLine)
            m_folderLine->setText(folderLineText());
    });
    showState();
}

void DuplicatesView::showState()
{
    if (m_model.scanning()) {
        if (m_kind != Stage::scanning)
            showStage(Stage::scanning,
                      new ScanningView(Module::duplicates, QStringLiteral("Looking for duplicates…"), m_model.status()));
    } else if (m_model.hasScanned()) {
        if (m_kind != Stage::results)
            showStage(Stage::results, new DupResults(m_model, m_chooseFolder));
    } else if (m_kind == Stage::none) {
        // Once a scan has begun the introduction is not shown again: the scan's end
        // clears `scanning` just before it sets `hasScanned`.
        showStage(Stage::intro, makeIntro());
    }
}

void DuplicatesView::showStage(Stage kind, QWidget* stage)
{
    if (kind != Stage::intro)
        m_folderLine = nullptr;
    m_kind = kind;
    setStage(stage);
}

QString DuplicatesView::folderLineText() const
{
    return QStringLiteral("Folder: ") + prettyPath(m_model.root());
}

QWidget* DuplicatesView::makeIntro()
{
    auto* intro = new IntroView(
        Module::duplicates, QStringLiteral("Spot"), QStringLiteral("and delete duplicate files"),
        QStringLiteral("Brimstack compares file contents byte for byte, not just names, so only true copies show up. "
                       "The oldest copy is always kept."),
        {QStringLiteral("Exact content matching (SHA-256)"), QStringLiteral("Oldest copy kept automatically"),
         QStringLiteral("Removed copies go to the Trash")},
        QStringLiteral("Scan"), makeFolderLine());
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QWidget* DuplicatesView::makeFolderLine()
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

#include "moc_DuplicatesView.cpp"
