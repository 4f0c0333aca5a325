#pragma once

#include "privacy/PrivTab.h"

#include <QWidget>

class BottomBar;
class ChipPicker;
class ModuleHeader;
class PrivacyModel;
class QScrollArea;
class QVBoxLayout;

// The Privacy screen's results: the header with the totals and Rescan, the tab
// bar, the shown tab's content and its bottom action bar. While it is shown it
// looks at the running browsers every few seconds.
class PrivacyResults : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacyResults(PrivacyModel& model, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    ChipPicker* tabBar() const { return m_tabs; }
    // The bar of the shown tab; none on Permissions and Extras.
    BottomBar* bottomBar() const { return m_bottom; }
    QWidget* tabContent() const { return m_content; }

    // The confirmation for forgetting the ticked networks.
    void confirmForget();

    static constexpr int runningPollMs = 3000;

private:
    void scheduleRefresh();
    void refresh();
    void showHeader();
    void showTab();
    void showBottomBar();
    BottomBar* makeBottomBar();

    PrivacyModel& m_model;
    ModuleHeader* m_header;
    ChipPicker* m_tabs;
    QScrollArea* m_scroll;
    QVBoxLayout* m_tabHolder;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_bottomHolder;
    BottomBar* m_bottom = nullptr;
    bool m_refreshPending = false;
};
