/*
 * Lays tiles out in a grid whose column count and tile width both come from the grid's width.
 * Every row takes the height of the tallest tile at that width. placeTiles positions each tile by
 * its index, on every resize and every addTile. heightForWidth lets an enclosing layout give the
 * grid exactly the height its rows need.
 */
#include "ui/lists/TileGrid.h"

#include "ui/lists/AccessibleList.h"

#include <QResizeEvent>

#include <algorithm>

TileGrid::TileGrid(const QString& name, int minWidth, int maxWidth, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_minWidth(minWidth)
    , m_maxWidth(maxWidth)
    , m_spacing(spacing)
{
    AccessibleList::describe<TileGrid>();
    AccessibleList::setName(this, name);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget* tile)
{
    m_tiles.append(tile); // a tile before it is a child, as a screen reader reads it
    tile->setParent(this);
    tile->show();
    placeTiles();
    // Tells the layout that heightForWidth has changed with the new tile.
    updateGeometry();
}

void TileGrid::clear()
{
    for (QWidget* tile : std::as_const(m_tiles)) {
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    updateGeometry();
}

int TileGrid::columnsFor(int width) const
{
    // For example, width 500, minWidth 150 and spacing 10 give 510 / 160 = 3 columns. A width
    // below minWidth still gives 1 column.
    return std::max(1, (width + m_spacing) / (m_minWidth + m_spacing));
}

int TileGrid::tileWidthFor(int width) const
{
    const int columns = columnsFor(width);
    // With width 500 and 3 columns, (500 - 20) / 3 = 160. A maxWidth of 140 cuts this to 140 and
    // leaves the spare width at the trailing edge. The lower bound of 1 keeps the width positive
    // for very narrow grids.
    const int share = (width - (columns - 1) * m_spacing) / columns;
    return std::clamp(share, 1, m_maxWidth);
}

int TileGrid::rowHeight(int tileWidth) const
{
    int tallest = 0;
    // One height serves every row: the tallest tile in the whole grid, not the tallest in each
    // row.
    for (const QWidget* tile : m_tiles)
        tallest = std::max(tallest, tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth) : tile->sizeHint().height());
    return tallest;
}

int TileGrid::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up, so 7 tiles in 3 columns need 3 rows.
    const int rows = int((m_tiles.size() + columns - 1) / columns);
    // For example, 3 rows of height 100 with spacing 10 give 300 + 20 = 320.
    return rows * rowHeight(tileWidthFor(width)) + (rows - 1) * m_spacing;
}

QSize TileGrid::sizeHint() const
{
    // The preferred width is three minimum-width columns with the two gaps between them.
    const int width = 3 * m_minWidth + 2 * m_spacing;
    return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSizeHint() const
{
    return {m_minWidth, 0};
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

void TileGrid::placeTiles()
{
    const int columns = columnsFor(width());
    const int tileWidth = tileWidthFor(width());
    const int height = rowHeight(tileWidth);
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int column = int(i % columns);
        const int row = int(i / columns);
        // Column 0 starts at x 0, and each later column and row is offset by one tile plus one
        // gap.
        m_tiles[i]->setGeometry(column * (tileWidth + m_spacing), row * (height + m_spacing), tileWidth, height);
    }
}

#include "moc_TileGrid.cpp"
