#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class AppState;
class Backdrop;
class RemovalCenter;
class ScreenHost;
struct ScreenContext;
class Sidebar;

// The main window's content: the backdrop in the module's colours, the sidebar,
// a divider and the selected module's screen, built afresh on every change of
// module. The review sheet is shown over it while the removal service holds a
// pending plan, and Full Disk Access is tested again whenever the app becomes
// active.
class ContentView : public QWidget
{
    Q_OBJECT

public:
    // `context` must outlive the view.
    explicit ContentView(const ScreenContext& context, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return m_sidebar; }
    QWidget* screen() const;
    QDialog* sheet() const { return m_sheet; }
    Backdrop* backdrop() const { return m_backdrop; }

    // A close of the window asked while a removal runs, to be done when it ends.
    bool closeIsHeld() const { return m_closeHeld; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showModule(bool animated);
    void followPending();
    void openSheet();
    void closeSheet();
    void sheetDismissed(QDialog* sheet);
    void refreshAccess();
    void followWorking();

    const ScreenContext& m_context;
    AppState& m_state;
    RemovalCenter& m_removal;
    Backdrop* m_backdrop;
    Sidebar* m_sidebar;
    ScreenHost* m_host;
    QPointer<QDialog> m_sheet;
    QPointer<QWidget> m_watchedWindow;
    bool m_closeHeld = false;
};
