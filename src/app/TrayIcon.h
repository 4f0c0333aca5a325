#pragma once

#include "monitor/MenuBarView.h"

#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class SystemMonitor;

// The menu-bar extra: a tray icon whose click opens the live monitor in a
// frameless panel under the pointer.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // `symbolColor`: the text colour of the desktop's panel, where the symbol shows.
    TrayIcon(SystemMonitor& monitor, const QColor& symbolColor, QObject* parent = nullptr);
    ~TrayIcon() override;

    // False where the desktop has no tray.
    static bool isAvailable();
    // The tray's symbol drawn from the icon font in `color`.
    static QIcon icon(const QColor& color);

    void show();
    MenuBarView* panel() const { return m_panel; }
    void togglePanel();

signals:
    void openRequested();
    void quitRequested();

private:
    SystemMonitor& m_monitor;
    QSystemTrayIcon* m_tray;
    QPointer<MenuBarView> m_panel;
};
