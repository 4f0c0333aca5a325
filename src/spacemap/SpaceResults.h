#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DonutChart;
class GlassButton;
class DozozEdorModel;
class ModuleHeader;
class SpaceBreadcrumb;
class SpaceList;
class TextLabel;

// The map of the current folder: the header with its status line and buttons,
// the breadcrumb, the donut of the largest entries with the total in its middle,
// and every entry largest first. It redraws from the model whenever it changes.
class SpaceResults : public QWidget
{
    Q_OBJECT

public:
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    SpaceResults(DozozEdorModel& model, FolderChooser chooseFolder, QWidget* parent = nullptr);

    // The header's title and status line for the model's state.
    static QString titleFor(const DozozEdorModel& model);
    static QString statusFor(const DozozEdorModel& model);

    ModuleHeader* header() const { return m_header; }
    SpaceBreadcrumb* breadcrumb() const { return m_breadcrumb; }
    DonutChart* chart() const { return m_chart; }
    TextLabel* totalLabel() const { return m_total; }
    TextLabel* totalCaption() const { return m_caption; }
    SpaceList* list() const { return m_list; }

private:
    QWidget* makeChartArea();
    void showHeader();
    void showItems();
    void orderTabStops();

    DozozEdorModel& m_model;
    FolderChooser m_chooseFolder;
    ModuleHeader* m_header;
    GlassButton* m_refresh = nullptr;
    SpaceBreadcrumb* m_breadcrumb;
    DonutChart* m_chart = nullptr;
    TextLabel* m_total = nullptr;
    TextLabel* m_caption = nullptr;
    SpaceList* m_list;
};
