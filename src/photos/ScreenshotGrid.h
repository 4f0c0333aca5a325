#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

class EmptyState;
class PhotoTile;
class QScrollArea;
class QStackedLayout;
class SimilarPhotosModel;
class TileGrid;

// The screenshots tab: a tile per screenshot old enough to be listed, or a line
// saying there is none.
class ScreenshotGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenshotGrid(SimilarPhotosModel& model, QWidget* parent = nullptr);

    QList<PhotoTile*> tiles() const;
    EmptyState* emptyState() const { return m_empty; }

private:
    void showScreenshots();
    void showTicks();

    SimilarPhotosModel& m_model;
    QStackedLayout* m_stack;
    EmptyState* m_empty;
    QScrollArea* m_scroll;
    TileGrid* m_grid;
    QList<QUrl> m_shown;
};
