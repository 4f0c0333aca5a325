/*
 * Builds the review sheet's preview pane and fills it from a PreviewModel it owns. setItem only
 * hands the item to the model. The model's itemChanged signal runs showItem, which fills what the
 * PlanItem itself carries. Its loadedChanged signal runs showLoaded, which fills what is read
 * later: the picture or icon, the modification date and the biggest-entries rows. The build
 * helpers set every member pointer that the two show methods write through, so they must run
 * first.
 */
#include "removal/ItemPreview.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "removal/PreviewModel.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/FittedImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 96;
constexpr int pictureHeight = 160;
// In logical points; scaled to device pixels before it reaches the model.
const QSize thumbnailPoints(260, 160);

// Wrapped text that takes the pane's width and never asks for more: a long
// unbroken name or path breaks anywhere rather than widen the pane.
TextLabel* paneText(const QFont& font, const QColor& color, int maxLines = 0)
{
    TextLabel* label = TextLabel::wrapped({}, font, color, maxLines);
    // The label's width hint is ignored, so the layout's width is all it gets and the text wraps
    // inside it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

TextLabel* heading(const QString& text)
{
    return TextLabel::oneLine(text, Symbols::textFont(10, QFont::DemiBold), Theme::faintText());
}

// The screen's backing scale, 2 when there is no screen.
qreal screenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the pane assumes a 2× display, so thumbnails are asked for at the larger
    // size.
    return screen ? screen->devicePixelRatio() : 2.0;
}

} // namespace

ItemPreview::ItemPreview(Pools& pools, QWidget* parent)
    : QScrollArea(parent)
    , m_model(new PreviewModel(pools, this))
    , m_placeholder(new QWidget)
{
    setFixedWidth(paneWidth);
    ScrollArea::setUp(this, ScrollArea::Bar::thin);
    setWidgetResizable(true);
    // The box is in device pixels: 260×160 points at scale 2 asks for 520×320. showLoaded marks
    // the picture with the same scale, so it is drawn at 260×160 points again.
    m_model->setThumbnailBox(thumbnailPoints * screenScale());

    auto* content = new QWidget;
    QVBoxLayout* stack = Boxes::column(content, 0);
    TextLabel* placeholderText =
        TextLabel::wrapped(QStringLiteral("Select an item to preview it."), Symbols::textFont(13), Theme::faintText());
    Boxes::column(m_placeholder, 0, {30, 30, 30, 30})->addWidget(placeholderText);
    stack->addWidget(m_placeholder);
    // Runs before the connections and the first showItem below, which dereference the pointers it
    // sets.
    stack->addWidget(buildColumn());
    stack->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);

    connect(m_model, &PreviewModel::itemChanged, this, &ItemPreview::showItem);
    connect(m_model, &PreviewModel::loadedChanged, this, &ItemPreview::showLoaded);
    // Both run once so the pane matches the model before any signal arrives: the placeholder on,
    // the loaded parts reset.
    showItem();
    showLoaded();
}

void ItemPreview::setItem(const std::optional<PlanItem>& item)
{
    m_model->setItem(item);
}

bool ItemPreview::isShowingPlaceholder() const
{
    return !m_model->item();
}

QWidget* ItemPreview::buildColumn()
{
    m_column = new QWidget;
    QVBoxLayout* column = Boxes::column(m_column, 12, {16, 16, 16, 16});

    m_thumbnail = new FittedImage;
    m_thumbnail->setMaximumHeight(pictureHeight);
    m_icon = new FileIcon({}, iconSize);
    column->addWidget(m_thumbnail);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    m_name = paneText(Symbols::textFont(14, QFont::DemiBold), Qt::white, 3);
    column->addWidget(m_name);
    column->addWidget(buildFacts());
    column->addWidget(buildReason());
    column->addWidget(buildBiggest());
    column->addWidget(buildButtons());
    return m_column;
}

QWidget* ItemPreview::buildFacts()
{
    auto* facts = new QWidget;
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    // The first column is held at the labels' fixed 64 width, so the values of all three rows
    // start at one edge.
    grid->setColumnMinimumWidth(0, 64);
    grid->setColumnStretch(1, 1);
    const QStringList labels = {QStringLiteral("Size"), QStringLiteral("Modified"), QStringLiteral("Location")};
    QList<TextLabel*> values;
    // The values are appended in the order of `labels`, so index 0 is Size, 1 Modified and 2
    // Location. Reordering `labels` means reordering the assignments below.
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = TextLabel::oneLine(labels[row], Symbols::textFont(11), Theme::faintText());
        label->setFixedWidth(64);
        TextLabel* value = paneText(Symbols::textFont(11), Theme::softText(), 3);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        values.append(value);
    }
    m_size = values[0];
    m_modified = values[1];
    m_location = values[2];
    return facts;
}

QWidget* ItemPreview::buildReason()
{
    auto* block = new QWidget;
    auto* column = Boxes::column(block, 4);
    m_reason = paneText(Symbols::textFont(12), Theme::softText());
    column->addWidget(heading(QStringLiteral("WHY IT'S LISTED")));
    column->addWidget(m_reason);
    return block;
}

QWidget* ItemPreview::buildBiggest()
{
    m_biggest = new QWidget;
    auto* column = Boxes::column(m_biggest, 4);
    column->addWidget(heading(QStringLiteral("BIGGEST THINGS INSIDE")));
    m_biggestRows = new QVBoxLayout;
    m_biggestRows->setSpacing(4);
    column->addLayout(m_biggestRows);
    return m_biggest;
}

QWidget* ItemPreview::buildButtons()
{
    auto* buttons = new QWidget;
    auto* row = Boxes::row(buttons, 8);
    m_reveal = new GlassButton(PlatformWords::showInFolder(), QStringLiteral("folder"));
    m_open = new GlassButton(QStringLiteral("Open"), QStringLiteral("arrow.up.forward.app"));
    connect(m_reveal, &GlassButton::clicked, this, [this] {
        // The item may have been cleared since the button was shown; without the check an empty
        // optional would be dereferenced.
        if (m_model->item())
            Desktop::reveal(m_model->item()->path(), MessageLine::poster(this));
    });
    connect(m_open, &GlassButton::clicked, this, [this] {
        if (m_model->item())
            Desktop::open(m_model->item()->path(), MessageLine::poster(this));
    });
    row->addWidget(m_reveal);
    row->addWidget(m_open);
    row->addStretch(1);
    return buttons;
}

void ItemPreview::showItem()
{
    const std::optional<PlanItem>& item = m_model->item();
    m_placeholder->setVisible(!item);
    m_column->setVisible(item.has_value());
    // With no item the labels keep their old text but stay hidden in the column.
    if (!item)
        return;
    const QFileInfo path(item->path());
    m_icon->setUrl(item->url);
    m_name->setText(path.fileName());
    // The size is the module's own measurement. The modified date is left to showLoaded because it
    // comes from the loader.
    m_size->setText(formatBytes(item->size));
    m_location->setText(prettyPath(path.path()));
    m_reason->setText(item->reason);
}

void ItemPreview::showLoaded()
{
    const PreviewLoader::Preview& loaded = m_model->loaded();
    QImage picture = loaded.thumbnail;
    // Only this local image is marked with the screen scale.
    picture.setDevicePixelRatio(screenScale());
    m_thumbnail->setImage(picture);
    // A null picture, as for a file that is no image, shows the file icon in its place.
    m_thumbnail->setVisible(!picture.isNull());
    m_icon->setVisible(picture.isNull());
    m_modified->setText(relativeDate(loaded.modified));

    // Rows are rebuilt on every load. Without this clear, a second result for the same folder
    // would add its rows below the first.
    Boxes::clear(m_biggestRows);
    for (const PreviewLoader::FolderEntry& entry : loaded.contents) {
        auto* row = new QWidget;
        auto* line = Boxes::row(row, 8);
        auto* name = TextLabel::oneLine(entry.name, Symbols::textFont(11), Qt::white, Qt::ElideMiddle);
        // Ignored width lets a long name be elided in the middle instead of widening the pane.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        line->addWidget(name, 1);
        line->addWidget(TextLabel::oneLine(formatBytes(entry.size), Symbols::textFont(11), Theme::faintText()));
        m_biggestRows->addWidget(row);
    }
    // The heading hides along with the rows when there is nothing to list, as for a file or a
    // folder not yet measured.
    m_biggest->setVisible(!loaded.contents.isEmpty());
}

QList<std::pair<QString, QString>> ItemPreview::biggestRows() const
{
    QList<std::pair<QString, QString>> rows;
    for (int i = 0; i < m_biggestRows->count(); ++i) {
        const QList<TextLabel*> labels = m_biggestRows->itemAt(i)->widget()->findChildren<TextLabel*>();
        // Relies on each row holding the two labels added in showLoaded, name then size. A row
        // shaped otherwise is skipped.
        if (labels.size() == 2)
            rows.append({labels[0]->text(), labels[1]->text()});
    }
    return rows;
}

#include "moc_ItemPreview.cpp"
