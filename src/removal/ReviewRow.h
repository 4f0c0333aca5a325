#pragma once

#include "removal/PlanItem.h"
#include "ui/controls/ClickArea.h"

#include <QUuid>

class CheckBox;
class FileIcon;
class Pill;
class TextLabel;

// One item of the review sheet's list: its tick, icon, name and folder, the
// "Password" and "Permanent" tags and its size. A click on the row focuses the
// item, a click on the box toggles its tick, a secondary click asks for the
// item's context menu.
class ReviewRow : public ClickArea
{
    Q_OBJECT

public:
    explicit ReviewRow(QWidget* parent = nullptr);

    static constexpr int rowHeight = 40;
    static constexpr qreal cornerRadius = 4;

    // `permanent`: the item will be deleted for good rather than moved to the Trash.
    void bind(const PlanItem& item, bool focused, bool permanent);

    QUuid itemId() const { return m_id; }
    bool isFocused() const { return m_focused; }
    bool isFaded() const;
    CheckBox* checkBox() const { return m_check; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* folderLabel() const { return m_folder; }
    TextLabel* sizeLabel() const { return m_size; }
    Pill* passwordPill() const { return m_password; }
    Pill* permanentPill() const { return m_permanent; }

signals:
    void toggled(const QUuid& id);
    void focusRequested(const QUuid& id);
    void menuRequested(const QUuid& id, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QUuid m_id;
    bool m_focused = false;
    CheckBox* m_check;
    FileIcon* m_icon;
    TextLabel* m_name;
    TextLabel* m_folder;
    Pill* m_password;
    Pill* m_permanent;
    TextLabel* m_size;
};
