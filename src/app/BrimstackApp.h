#pragma once

#include "app/AppModels.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/ModuleDispatch.h"
#include "hardware/ScreenCleaner.h"
#include "hardware/StorageHistory.h"
#include "platform/desktop/Notifier.h"
#include "platform/desktop/UserDefaults.h"
#include "platform/machine/SystemMonitor.h"
#include "removal/Exclusions.h"
#include "removal/RemovalCenter.h"
#include "util/Pools.h"
#include "util/Preferences.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

class QApplication;
class TrayIcon;

// The application's composition root: it makes every service and module model
// once and hands them to the main window and the menu-bar extra. Closing the
// window leaves the process and the tray running; where the desktop has no tray,
// closing the window quits.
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

    // Shows the main window and, once its first frame is drawn, the tray; then
    // starts the free-space history (unless told not to). A quit waits for a
    // running removal to end.
    void launch(Background background = Background::storageHistory);
    // Brings the main window back, making a new one when it was closed.
    void openMainWindow();

    // What the screens are built from (the capture mode draws them from it too).
    const ScreenContext& context() const { return m_context; }
    AppState& state() { return m_state; }
    SystemMonitor& monitor() { return m_monitor; }
    MainWindow* mainWindow() const { return m_window; }
    TrayIcon* tray() const { return m_tray; }

private:
    void showTray();
    void quitWithTheWindow();

    Pools m_pools; // first, so that it waits for the work of everything below
    UserDefaults m_defaults;
    Exclusions m_exclusions{m_defaults};
    Notifier m_notifier;
    RemovalCenter m_removal;
    Preferences m_preferences{m_defaults};
    StorageHistory m_storageHistory{m_defaults, m_notifier};
    ScreenCleaner m_screenCleaner;
    SystemMonitor m_monitor;
    AppState m_state;
    AppModels m_models{m_pools, m_exclusions, m_removal};
    const ScreenContext m_context;
    QPointer<MainWindow> m_window;
    TrayIcon* m_tray = nullptr;
};
