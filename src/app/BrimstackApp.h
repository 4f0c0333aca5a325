#pragma once

#include "app/MainWindow.h"

#include <QObject>
#include <QPointer>

class AppState;
class QApplication;
class SystemMonitor;
class TrayIcon;

// The interactive application: the one app state and system monitor, the main
// window and the menu-bar extra. Closing the window leaves the process and the
// tray running; where the desktop has no tray, closing the window quits.
class BrimstackApp : public QObject
{
    Q_OBJECT

public:
    // Name, version, fonts and the dark look, for every way the app runs.
    static void setUp(QApplication& app);

    explicit BrimstackApp(QObject* parent = nullptr);
    ~BrimstackApp() override;

    // Shows the main window and the tray, starts the free-space history and
    // brings the app to the front.
    void launch();
    // Brings the main window back, making a new one when it was closed.
    void openMainWindow();

    AppState& state() const { return *m_state; }
    SystemMonitor& monitor() const { return *m_monitor; }
    MainWindow* mainWindow() const { return m_window; }
    TrayIcon* tray() const { return m_tray; }

private:
    AppState* m_state;
    SystemMonitor* m_monitor;
    QPointer<MainWindow> m_window;
    TrayIcon* m_tray = nullptr;
};
