#pragma once

#include "spacemap/SpaceItem.h"
#include "ui/lists/RowBackground.h"

class ColorDot;
class FileIcon;
class FillBar;
class Pill;
class QMenu;
class Spinner;
class SymbolImage;
class TextLabel;

// One entry of the space map: its colour dot, icon, name over a size bar, its
// size (a spinner while it is measured) and a chevron when it opens. Rows are
// reused as the list scrolls, so the entry shown is set from outside.
class SpaceRow : public RowBackground
{
    Q_OBJECT

public:
    explicit SpaceRow(QWidget* parent = nullptr);

    // Shows `item` in `color`, its bar drawn against `maxSize`.
    void setItem(const SpaceItem& item, const QColor& color, qint64 maxSize);
    const SpaceItem& item() const { return m_item; }

    ColorDot* dot() const { return m_dot; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* sizeLabel() const { return m_size; }
    Spinner* spinner() const { return m_spinner; }
    SymbolImage* chevron() const { return m_chevron; }
    Pill* otherFileSystemPill() const { return m_otherFileSystem; }
    Pill* unreadableNamePill() const { return m_unreadableName; }
    FillBar* sizeBar() const { return m_bar; }
    // "Show in Folder", "Remove…", "Never touch this" (the caller owns it); the last
    // two are disabled for a name that is no valid text.
    QMenu* makeContextMenu();

signals:
    void openRequested(const SpaceItem& item);
    void removeRequested(const SpaceItem& item);
    void neverTouchRequested(const SpaceItem& item);

private:
    QWidget* makeSizeColumn();

    SpaceItem m_item;
    ColorDot* m_dot;
    FileIcon* m_icon;
    TextLabel* m_name;
    Pill* m_otherFileSystem;
    Pill* m_unreadableName;
    FillBar* m_bar;
    TextLabel* m_size;
    Spinner* m_spinner;
    SymbolImage* m_chevron;
};
