#pragma once

#include <QList>
#include <QWidget>

// Tiles in as many equal columns as fit: each column at least `minWidth` and at
// most `maxWidth` wide, `spacing` between columns and rows, rows as high as the
// tallest tile's height for its width; tiles fill the rows from the leading edge.
class TileGrid : public QWidget
{
    Q_OBJECT

public:
    // `name` says what the tiles are ("Photos in group 3"): a screen reader names
    // the grid by it.
    TileGrid(const QString& name, int minWidth, int maxWidth, int spacing, QWidget* parent = nullptr);

    // Appends a tile (the grid takes ownership).
    void addTile(QWidget* tile);
    // Deletes every tile.
    void clear();
    const QList<QWidget*>& tiles() const { return m_tiles; }

    int columnsFor(int width) const;
    int tileWidthFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeight(int tileWidth) const;
    void placeTiles();

    int m_minWidth;
    int m_maxWidth;
    int m_spacing;
    QList<QWidget*> m_tiles;
};
