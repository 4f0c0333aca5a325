#pragma once

#include "ui/stage/Module.h"

#include <QList>
#include <QWidget>

class AppState;
class Preferences;
class FocusGroup;
class ScrollPane;
class RemovalCenter;
class SidebarRow;
class TextLabel;

// The left column of the main window: the app's name, the fifteen modules in
// their six groups, a notice while Full Disk Access is missing, and the total
// space freed so far. It keeps no state: it follows the app state and the
// removal service.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 228;

    Sidebar(AppState& state, Preferences& preferences, RemovalCenter& removal, QWidget* parent = nullptr);

    const QList<SidebarRow*>& rows() const { return m_rows; }
    SidebarRow* row(Module module) const;
    QWidget* accessNotice() const { return m_notice; }
    TextLabel* freedLabel() const { return m_freed; }

    ScrollPane* moduleScroll() const { return m_moduleScroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* header();
    QWidget* moduleList();
    QWidget* footer();
    void showSelection();
    void showAccess();
    void showFreed();

    AppState& m_state;
    Preferences& m_preferences;
    RemovalCenter& m_removal;
    QList<SidebarRow*> m_rows;
    FocusGroup* m_focusGroup = nullptr;
    ScrollPane* m_moduleScroll = nullptr;
    QWidget* m_notice = nullptr;
    TextLabel* m_freed = nullptr;
};
