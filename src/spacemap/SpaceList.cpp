/*
 * Binds SpaceItems to lazily made SpaceRows by index. Each row gets its item, the palette colour
 * of its position and the largest size to scale its bar. Activation and the rows' signals pass on
 * as openRequested, removeRequested and neverTouchRequested.
 */
#include "spacemap/SpaceList.h"

#include "spacemap/SpacePalette.h"
#include "spacemap/SpaceRow.h"

#include <algorithm>

namespace {

constexpr int spaceRowSpacing = 2;

int rowHeight()
{
    // Taken from a throwaway row's size hint, so it follows the row's layout and fonts.
    return SpaceRow().sizeHint().height();
}

} // namespace

SpaceList::SpaceList(QWidget* parent)
    : LazyRowList(
          QStringLiteral("Folder"), rowHeight(), spaceRowSpacing, [this] { return makeRow(); },
          [this](QWidget* row, int index) {
              static_cast<SpaceRow*>(row)->setItem(m_items[index], SpacePalette::row(index), m_maxSize);
          },
          parent)
{
    setFocusRadius(SpaceRow::cornerRadius);
    setReturnActivates(true);
    connect(this, &LazyRowList::activated, this, [this](int index) {
        // Activation opens only entries that open as a level; files do nothing.
        if (m_items[index].isDir)
            emit openRequested(m_items[index]);
    });
}

QWidget* SpaceList::makeRow()
{
    auto* row = new SpaceRow;
    connect(row, &SpaceRow::openRequested, this, &SpaceList::openRequested);
    connect(row, &SpaceRow::removeRequested, this, &SpaceList::removeRequested);
    connect(row, &SpaceRow::neverTouchRequested, this, &SpaceList::neverTouchRequested);
    return row;
}

void SpaceList::setItems(const QList<SpaceItem>& sorted)
{
    m_items = sorted;
    const qint64 first = sorted.isEmpty() ? 0 : sorted.first().size.value_or(0);
    // At least 1 so the bars never divide by zero, as with an empty list or one led by an
    // unmeasured or 0-byte entry.
    m_maxSize = std::max<qint64>(first, 1);
    if (count() == int(m_items.size()))
        rebind();
    else
        setCount(int(m_items.size()));
}

QList<SpaceRow*> SpaceList::visibleRows() const
{
    QList<SpaceRow*> rows;
    for (SpaceRow* row : viewport()->findChildren<SpaceRow*>(Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const SpaceRow* a, const SpaceRow* b) { return a->y() < b->y(); });
    return rows;
}

#include "moc_SpaceList.cpp"
