#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BottomBar;
class CheckBox;
class ChipPicker;
class FilterMenu;
class LargeFileList;
class LargeFilesModel;
class ModuleHeader;
class TextLabel;

// The Large & Old Files result list: header, filter bar, column heads, the rows of
// the visible files and the bottom bar, all drawn from the model's `visible` and
// `selected` lists.
class LargeFilesResults : public QWidget
{
    Q_OBJECT

public:
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    LargeFilesResults(LargeFilesModel& model, FolderChooser chooseFolder, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    FilterMenu* sizeMenu() const { return m_sizeMenu; }
    FilterMenu* ageMenu() const { return m_ageMenu; }
    ChipPicker* kindPicker() const { return m_kinds; }
    CheckBox* selectAllBox() const { return m_selectAll; }
    LargeFileList* list() const { return m_list; }
    BottomBar* bottomBar() const { return m_bottom; }
    TextLabel* selectionLabel() const { return m_selection; }

    static QString ageLabel(int days);

private:
    QWidget* makeFilterBar();
    QWidget* makeColumnHeads();
    void refresh();

    LargeFilesModel& m_model;
    FolderChooser m_chooseFolder;
    ModuleHeader* m_header = nullptr;
    FilterMenu* m_sizeMenu = nullptr;
    FilterMenu* m_ageMenu = nullptr;
    ChipPicker* m_kinds = nullptr;
    CheckBox* m_selectAll = nullptr;
    LargeFileList* m_list = nullptr;
    BottomBar* m_bottom = nullptr;
    TextLabel* m_selection = nullptr;
};
