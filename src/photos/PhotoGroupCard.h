#pragma once

#include "photos/PhotoGroup.h"
#include "photos/PhotoThumbs.h"
#include "ui/containers/Card.h"

#include <QList>
#include <QUrl>

class PhotoTile;
class TextLabel;
class TileGrid;

// The card of one group of look-alike photos: "N similar photos", the keeper's
// date and what is ticked, then a tile per photo, keeper first. It only shows the
// group; ticks and keeper choices go back as signals.
class PhotoGroupCard : public Card
{
    Q_OBJECT

public:
    // Thumbnails are decoded on `decoders`.
    // `number` counts the groups from 1, as a screen reader names the card's photos.
    PhotoGroupCard(PhotoThumbs::Decoders decoders, const PhotoGroup& group, int number, QWidget* parent = nullptr);

    // Shows the group anew (same id): looks change in place, tiles are rebuilt only
    // when the photos changed.
    void setGroup(const PhotoGroup& group);
    const PhotoGroup& group() const { return m_group; }

    TextLabel* titleLabel() const { return m_title; }
    TextLabel* dateLabel() const { return m_date; }
    TextLabel* selectionLabel() const { return m_selection; }
    QList<PhotoTile*> tiles() const;

    // The caption of a photo's tile: size and pixel size.
    static QString captionFor(const PhotoItem& item);

signals:
    void toggleRequested(const QUrl& url);
    void keepRequested(const QUrl& url);

private:
    QWidget* makeHeader();
    void rebuildTiles();
    void showHeader();

    PhotoThumbs::Decoders m_decoders;
    PhotoGroup m_group;
    TextLabel* m_title = nullptr;
    TextLabel* m_date = nullptr;
    TextLabel* m_selection = nullptr;
    TileGrid* m_grid = nullptr;
};
