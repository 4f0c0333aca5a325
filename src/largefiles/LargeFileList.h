#pragma once

#include "largefiles/LargeFile.h"
#include "ui/lists/LazyRowList.h"

#include <QColor>
#include <QList>

class LargeFileRow;
class TextLabel;

// The scrolling list of large files; rows are made only for what is in view.
class LargeFileList : public LazyRowList
{
    Q_OBJECT

public:
    explicit LargeFileList(const QColor& tint, QWidget* parent = nullptr);

    // Shows `files` in this order, their size bars scaled to `maxSize`.
    void setFiles(const QList<LargeFile>& files, qint64 maxSize);

    // The rows on screen now, top to bottom.
    QList<LargeFileRow*> visibleRows() const;
    TextLabel* emptyLabel() const { return m_empty; }

signals:
    void toggleRequested(const LargeFile& file);
    void neverShowRequested(const LargeFile& file);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeRow(const QColor& tint);
    void placeEmptyLabel();

    QList<LargeFile> m_files;
    qint64 m_maxSize = 1;
    TextLabel* m_empty;
};
