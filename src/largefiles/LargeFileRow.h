#pragma once

#include "largefiles/LargeFile.h"
#include "ui/lists/RowBackground.h"

class CheckBox;
class FileIcon;
class FillBar;
class IconButton;
class Pill;
class QMenu;
class TextLabel;

// One row of the large-file list: tick, icon, name and folder over a size bar,
// change date, size and a reveal button. Rows are reused as the list scrolls,
// so the file shown is set from outside.
class LargeFileRow : public RowBackground
{
    Q_OBJECT

public:
    explicit LargeFileRow(const QColor& tint, QWidget* parent = nullptr);

    // Shows `file`; its size bar is drawn against `maxSize`.
    void setFile(const LargeFile& file, qint64 maxSize);
    const LargeFile& file() const { return m_file; }

    CheckBox* checkBox() const { return m_check; }
    Pill* managedPill() const { return m_managed; }
    TextLabel* dateLabel() const { return m_date; }
    QWidget* sizeBar() const;
    // The share of the column the size bar fills, in points.
    qreal barWidth() const;
    // The row's context menu (the caller owns it).
    QMenu* makeContextMenu();

signals:
    void toggleRequested(const LargeFile& file);
    void neverShowRequested(const LargeFile& file);

private:
    LargeFile m_file;
    qint64 m_maxSize = 1;
    CheckBox* m_check;
    FileIcon* m_icon;
    TextLabel* m_name;
    Pill* m_managed;
    TextLabel* m_folder;
    FillBar* m_bar;
    TextLabel* m_date;
    TextLabel* m_size;
};
