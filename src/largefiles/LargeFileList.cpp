/*
 * Shows the model's visible large files in a lazily filled list. The list makes LargeFileRow
 * widgets on demand and binds each one to an index into m_files, scaled by m_maxSize. It forwards
 * the rows' toggle and never-show requests as its own signals, and shows a centred label when
 * there are no files.
 */
#include "largefiles/LargeFileList.h"

#include "largefiles/LargeFileRow.h"
#include "platform/desktop/Symbols.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <algorithm>

namespace {

constexpr int listRowSpacing = 4;
constexpr int listSideInset = 28;
constexpr int endSpace = 12;
constexpr int emptyInset = 40;

// Measures a throwaway row, so the list's fixed row height matches the real layout.
int rowHeight(const QColor& tint)
{
    return LargeFileRow(tint).sizeHint().height();
}

} // namespace

LargeFileList::LargeFileList(const QColor& tint, QWidget* parent)
    : LazyRowList(
          QStringLiteral("Large files"), rowHeight(tint), listRowSpacing, [this, tint] { return makeRow(tint); },
          [this](QWidget* row, int index) { static_cast<LargeFileRow*>(row)->setFile(m_files[index], m_maxSize); },
          parent)
    , m_empty(TextLabel::oneLine(QStringLiteral("No files match these filters."), Symbols::textFont(13),
                                 Theme::softText()))
{
    setPadding(QMargins(listSideInset, 0, listSideInset, endSpace));
    setFocusRadius(LargeFileRow::cornerRadius);
    // Keyboard activation maps the index back to the file and asks for a toggle, just like
    // clicking the tick.
    connect(this, &LazyRowList::activated, this, [this](int index) { emit toggleRequested(m_files[index]); });
    // Parenting the label to the viewport lets it overlay the rows; setFiles decides when it is
    // visible.
    m_empty->setParent(viewport());
    m_empty->hide();
}

QWidget* LargeFileList::makeRow(const QColor& tint)
{
    auto* row = new LargeFileRow(tint);
    connect(row, &LargeFileRow::toggleRequested, this, &LargeFileList::toggleRequested);
    connect(row, &LargeFileRow::neverShowRequested, this, &LargeFileList::neverShowRequested);
    return row;
}

void LargeFileList::setFiles(const QList<LargeFile>& files, qint64 maxSize)
{
    m_files = files;
    // Clamped to at least 1 because each row divides by it; an empty list passing 0 would
    // otherwise divide by zero.
    m_maxSize = std::max<qint64>(maxSize, 1);
    setCount(int(m_files.size()));
    m_empty->setVisible(m_files.isEmpty());
    placeEmptyLabel();
}

QList<LargeFileRow*> LargeFileList::visibleRows() const
{
    QList<LargeFileRow*> rows;
    // Reused rows may be hidden rather than removed, and child order follows creation, so rows are
    // filtered and then sorted by y.
    for (LargeFileRow* row : viewport()->findChildren<LargeFileRow*>(Qt::FindDirectChildrenOnly)) {
        if (!row->isHidden())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](const LargeFileRow* a, const LargeFileRow* b) { return a->y() < b->y(); });
    return rows;
}

void LargeFileList::resizeEvent(QResizeEvent* event)
{
    LazyRowList::resizeEvent(event);
    placeEmptyLabel();
}

void LargeFileList::placeEmptyLabel()
{
    // The width is clamped at 0 when the viewport is narrower than both insets together.
    m_empty->setGeometry(emptyInset, emptyInset, std::max(0, viewport()->width() - 2 * emptyInset),
                         m_empty->sizeHint().height());
}

#include "moc_LargeFileList.cpp"
