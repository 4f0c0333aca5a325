#pragma once

#include "spacemap/SpaceItem.h"
#include "ui/lists/LazyRowList.h"

#include <QList>

class SpaceRow;

// The entries of a level, largest first; rows are made only for what is in view.
class SpaceList : public LazyRowList
{
    Q_OBJECT

public:
    explicit SpaceList(QWidget* parent = nullptr);

    // Shows `sorted` (largest first); bars are drawn against the first size.
    void setItems(const QList<SpaceItem>& sorted);

    // The rows on screen now, top to bottom.
    QList<SpaceRow*> visibleRows() const;

signals:
    void openRequested(const SpaceItem& item);
    void removeRequested(const SpaceItem& item);
    void neverTouchRequested(const SpaceItem& item);

private:
    QWidget* makeRow();

    QList<SpaceItem> m_items;
    qint64 m_maxSize = 1;
};
