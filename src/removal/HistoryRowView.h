#pragma once

#include "removal/HistoryRow.h"
#include "ui/containers/Panel.h"

class FileIcon;
class GlassButton;
class Pill;
class TextLabel;

// One row of the History & Undo screen: the item's icon, name and folder, the
// module that removed it, when, its size, and its state: a pill, or the Restore
// button while the item can still be put back.
class HistoryRowView : public Panel
{
    Q_OBJECT

public:
    explicit HistoryRowView(QWidget* parent = nullptr);

    static constexpr int rowHeight = 42;
    static constexpr qreal cornerRadius = 8;

    void bind(const HistoryRow& row);

    const HistoryRow& row() const { return m_row; }
    FileIcon* icon() const { return m_icon; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* folderLabel() const { return m_folder; }
    Pill* modulePill() const { return m_module; }
    TextLabel* dateLabel() const { return m_date; }
    TextLabel* sizeLabel() const { return m_size; }
    // The state pill (hidden while Restore is offered).
    Pill* statePill() const { return m_state; }
    GlassButton* restoreButton() const { return m_restore; }

signals:
    void restoreRequested(const HistoryEntry& entry);

private:
    HistoryRow m_row;
    FileIcon* m_icon;
    TextLabel* m_name;
    TextLabel* m_folder;
    Pill* m_module;
    TextLabel* m_date;
    TextLabel* m_size;
    Pill* m_state;
    GlassButton* m_restore;
};
