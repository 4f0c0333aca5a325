/*
 * Shows one group as a card: a header row with the title, the keeper's date and the ticked total,
 * above a TileGrid holding one PhotoTile per item in the group's order. The constructor builds the
 * header and grid, then fills both. setGroup refreshes the header and either rebuilds the tiles or
 * restyles the existing ones in place, which relies on the tile order matching the item order.
 * Taps and keep requests on tiles go out as card signals carrying the photo URL; the card's group
 * changes only through setGroup.
 */
#include "photos/PhotoGroupCard.h"

#include "photos/PhotoTile.h"
#include "platform/desktop/Symbols.h"
#include "ui/lists/TileGrid.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QList<QUrl> urlsOf(const PhotoGroup& group)
{
    QList<QUrl> urls;
    for (const PhotoItem& item : group.items)
        urls.append(item.url);
    return urls;
}

PhotoTile::Look lookOf(const PhotoGroup& group, const PhotoItem& item)
{
    // Keeper and ticked state come from the group by URL, so they follow setGroup without
    // rebuilding the tile.
    return {PhotoGroupCard::captionFor(item), item.url == group.keeper, group.selected.contains(item.url), true};
}

} // namespace

PhotoGroupCard::PhotoGroupCard(PhotoThumbs::Decoders decoders, const PhotoGroup& group, int number,
                               QWidget* parent)
    : Card(12, nullptr, parent)
    , m_decoders(decoders)
    , m_group(group)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 10);
    column->addWidget(makeHeader());
    m_grid = new TileGrid(QStringLiteral("Photos in group %1").arg(number), 150, 200, 12);
    column->addWidget(m_grid);
    setContent(content);
    // m_grid must exist before rebuildTiles fills it, hence the order.
    showHeader();
    rebuildTiles();
}

QString PhotoGroupCard::captionFor(const PhotoItem& item)
{
    // A width of 0 or less shows a dash; otherwise the caption reads like "size · 4032×3024".
    const QString pixels = item.width > 0 ? QString::number(item.width) + QStringLiteral("×") + QString::number(item.height)
                                          : QStringLiteral("—");
    return formatBytes(item.size) + QStringLiteral(" · ") + pixels;
}

QWidget* PhotoGroupCard::makeHeader()
{
    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 8);
    m_title = TextLabel::oneLine({}, Symbols::textFont(13, QFont::DemiBold), Theme::white());
    m_date = TextLabel::oneLine({}, Symbols::textFont(11), Theme::faintText());
    m_selection = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addWidget(m_date, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_selection, 0, Qt::AlignVCenter);
    return header;
}

QList<PhotoTile*> PhotoGroupCard::tiles() const
{
    QList<PhotoTile*> list;
    for (QWidget* tile : m_grid->tiles())
        list.append(static_cast<PhotoTile*>(tile));
    return list;
}

void PhotoGroupCard::rebuildTiles()
{
    m_grid->clear();
    const QColor tint = Module(Module::similarPhotos).tint();
    for (const PhotoItem& item : std::as_const(m_group.items)) {
        auto* tile = new PhotoTile(m_decoders, item.url, lookOf(m_group, item), tint);
        // Copied into the lambdas so each tile keeps reporting its own URL after m_group is
        // replaced.
        const QUrl url = item.url;
        connect(tile, &PhotoTile::tapped, this, [this, url] { emit toggleRequested(url); });
        connect(tile, &PhotoTile::keepRequested, this, [this, url] { emit keepRequested(url); });
        m_grid->addTile(tile);
    }
}

void PhotoGroupCard::showHeader()
{
    m_title->setText(QString::number(m_group.items.size()) + QStringLiteral(" similar photos"));
    const PhotoItem* keeper = m_group.keeperItem();
    // When no item matches the keeper's URL, the date label is emptied.
    m_date->setText(keeper ? abbreviatedDateTime(keeper->date) : QString());
    m_selection->setText(m_group.selected.isEmpty()
                             ? QStringLiteral("Nothing selected")
                             : formatBytes(m_group.selectedSize()) + QStringLiteral(" selected"));
}

void PhotoGroupCard::setGroup(const PhotoGroup& group)
{
    // Compared before m_group is replaced; a reordering counts as a change too and rebuilds the
    // tiles.
    const bool samePhotos = urlsOf(group) == urlsOf(m_group);
    m_group = group;
    showHeader();
    if (!samePhotos) {
        rebuildTiles();
        return;
    }
    const QList<PhotoTile*> shown = tiles();
    // Tile i shows item i, because both were built from the same URL list in the same order.
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setLook(lookOf(m_group, m_group.items[i]));
}

#include "moc_PhotoGroupCard.cpp"
