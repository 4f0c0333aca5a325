#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BottomBar;
class ChipPicker;
class ModuleHeader;
class ScreenshotGrid;
class SimilarList;
class SimilarPhotosModel;
class StrictnessPicker;
class TextLabel;

// The results of a photo scan: the header with the bytes to win, the tab picker
// with each tab's tools, the groups or the screenshots, and the bottom bar that
// sends the ticked files of the current tab to the review.
class SimilarPhotosResults : public QWidget
{
    Q_OBJECT

public:
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    SimilarPhotosResults(SimilarPhotosModel& model, FolderChooser chooseFolder, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    ChipPicker* tabPicker() const { return m_tabs; }
    ChipPicker* agePicker() const { return m_ages; }
    StrictnessPicker* strictnessPicker() const { return m_strictness; }
    SimilarList* similarList() const { return m_similar; }
    ScreenshotGrid* screenshotGrid() const { return m_screenshots; }
    BottomBar* bottomBar() const { return m_bottom; }
    TextLabel* countLine() const { return m_count; }

    QString headerTitle() const;
    QString headerSubtitle() const;

private:
    QWidget* makeToolbar();
    QWidget* makeSimilarTools();
    QWidget* makeScreenshotTools();
    QWidget* makeBottomLeading();
    void showTab();
    void showTotals();

    SimilarPhotosModel& m_model;
    FolderChooser m_chooseFolder;
    ModuleHeader* m_header = nullptr;
    ChipPicker* m_tabs = nullptr;
    ChipPicker* m_ages = nullptr;
    StrictnessPicker* m_strictness = nullptr;
    QWidget* m_similarTools = nullptr;
    QWidget* m_screenshotTools = nullptr;
    SimilarList* m_similar = nullptr;
    ScreenshotGrid* m_screenshots = nullptr;
    BottomBar* m_bottom = nullptr;
    TextLabel* m_count = nullptr;
};
