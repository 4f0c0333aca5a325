#pragma once

#include "app/MainWindow.h"
#include "util/Pools.h"

#include <QObject>
#include <QPalette>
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
    // The desktop's own palette, as it was before setUp gave the app its dark
    // look: what the tray's panel is drawn in.
    static QPalette desktopPalette();

    // What runs in the background besides the windows.
    enum class Background { storageHistory, none };

    explicit BrimstackApp(QObject* parent = nullptr);
    ~BrimstackApp() override;

    // Shows the main window and the tray, starts the free-space history (unless
    // told not to) and brings the app to the front. A quit waits for a running
    // removal to end.
    void launch(Background background = Background::storageHistory);
    // Brings the main window back, making a new one when it was closed.
    void openMainWindow();

    AppState& state() const { return *m_state; }
    SystemMonitor& monitor() const { return *m_monitor; }
    MainWindow* mainWindow() const { return m_window; }
    TrayIcon* tray() const { return m_tray; }

private:
    Pools m_pools; // first: everything below runs work on it
    AppState* m_state;
    SystemMonitor* m_monitor;
    QPointer<MainWindow> m_window;
    TrayIcon* m_tray = nullptr;
};
