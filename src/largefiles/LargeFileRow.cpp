/*
 * Shows one found file as a reusable row. setFile rebinds every widget to a new LargeFile. The
 * tick, a click on the row, and the menu's never-show action only emit requests carrying the bound
 * file, leaving the change to whoever owns the data. Managed libraries are shown with a pill and a
 * disabled, dimmed tick. The reveal, open and context-menu actions post any errors through
 * MessageLine.
 */
#include "largefiles/LargeFileRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/charts/FillBar.h"
#include "ui/containers/PopupSurface.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal fileBarHeight = 3;

// Right-aligned and fixed in width, so the date and size columns line up from row to row.
TextLabel* fixedColumn(int width, const QFont& font, const QColor& color)
{
    TextLabel* label = TextLabel::oneLine({}, font, color);
    label->setAlignment(Qt::AlignRight);
    label->setFixedWidth(width);
    return label;
}

} // namespace

LargeFileRow::LargeFileRow(const QColor& tint, QWidget* parent)
    : RowBackground(tint, false, parent)
    , m_check(new CheckBox)
    , m_icon(new FileIcon(QUrl(), 30))
    , m_name(TextLabel::oneLine({}, Symbols::textFont(13, QFont::Medium), Theme::white(), Qt::ElideMiddle))
    , m_managed(new Pill(QStringLiteral("Managed by its app"), Theme::yellow()))
    , m_folder(TextLabel::oneLine({}, Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle))
    , m_bar(new FillBar(Theme::withOpacity(tint, 0.7), Qt::transparent, fileBarHeight))
    , m_date(fixedColumn(110, Symbols::textFont(11), Theme::softText()))
    , m_size(fixedColumn(84, Symbols::textFont(13, QFont::DemiBold), Theme::white()))
{
    m_managed->setToolTip(QStringLiteral("Clean this library from inside its app, not by deleting it."));
    // An ignored horizontal policy lets a long folder path shrink and elide instead of widening
    // the row.
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A minimum fill keeps even a tiny share visible as a sliver.
    m_bar->setMinimumFill(fileBarHeight);
    // Neither the tick nor the row changes its own state. The owner toggles the file, and setFile
    // later shows the result.
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggleRequested(m_file); });
    connect(this, &RowBackground::clicked, this, [this] { emit toggleRequested(m_file); });

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_managed);
    nameRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameRow);
    texts->addWidget(m_folder);
    texts->addWidget(m_bar);

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    connect(reveal, &IconButton::clicked, this,
            [this] { Desktop::reveal(m_file.url.toLocalFile(), MessageLine::poster(this)); });

    QHBoxLayout* row = Boxes::row(this, 12, {12, 8, 12, 8});
    row->addWidget(m_check);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_date);
    row->addWidget(m_size);
    row->addWidget(reveal);

    setContextMenuPolicy(Qt::CustomContextMenu);
    // exec blocks until the menu closes, so the menu can be deleted right after.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeContextMenu();
        menu->exec(mapToGlobal(at));
        delete menu;
    });
}

void LargeFileRow::setFile(const LargeFile& file, qint64 maxSize)
{
    m_file = file;
    // Clamped to 1 so the bar share below never divides by zero.
    m_maxSize = std::max<qint64>(maxSize, 1);
    const bool managed = file.isManagedLibrary();
    setSelected(file.selected);
    m_check->setOn(file.selected);
    // A managed library stays visible but cannot be ticked; the model also refuses to toggle it.
    m_check->setEnabled(!managed);
    Dimming::set(m_check, managed);
    m_icon->setUrl(file.url);
    m_name->setText(file.url.fileName());
    m_managed->setVisible(managed);
    // Shows the containing folder, not the file itself.
    m_folder->setText(prettyPath(QFileInfo(file.url.toLocalFile()).path()));
    // The bar share is the file size over maxSize. For example, 60 MB against a largest file of
    // 240 MB fills 0.25 of the column.
    m_bar->setShare(double(file.size) / double(m_maxSize));
    m_date->setText(relativeDate(file.modified));
    m_size->setText(formatBytes(file.size));
}

QWidget* LargeFileRow::sizeBar() const
{
    return m_bar;
}

qreal LargeFileRow::barWidth() const
{
    return m_bar->fillWidth();
}

QMenu* LargeFileRow::makeContextMenu()
{
    QMenu* menu = PopupSurface::menu(this);
    // The path and file are copied into the actions, so they act on the file shown when the menu
    // opened even if the row is rebound while the menu is up.
    const QString path = m_file.url.toLocalFile();
    menu->addAction(PlatformWords::showInFolder(), this,
                    [this, path] { Desktop::reveal(path, MessageLine::poster(this)); });
    menu->addAction(QStringLiteral("Open"), this, [this, path] { Desktop::open(path, MessageLine::poster(this)); });
    const LargeFile file = m_file;
    menu->addAction(QStringLiteral("Never show this again"), this, [this, file] { emit neverShowRequested(file); });
    return menu;
}

#include "moc_LargeFileRow.cpp"
