#include "app/BrimstackApp.h"

#include "app/FirstFrame.h"
#include "app/QuitGuard.h"
#include "app/TrayIcon.h"
#include "hardware/StorageHistory.h"
#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "removal/RemovalCenter.h"
#include "removal/HistoryFile.h"
#include "ui/controls/ContextMenuKey.h"
#include "ui/dialogs/DialogFocus.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <optional>

namespace {

QPalette darkPalette()
{
    const QColor window = MainWindow::backgroundColor();
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, window.lighter(130));
    palette.setColor(QPalette::AlternateBase, window.lighter(150));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, window.lighter(170));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window.lighter(170));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 115));
    palette.setColor(QPalette::Highlight, QColor(94, 234, 212));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    return palette;
}

std::optional<QPalette>& foundPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

} // namespace

void BrimstackApp::setUp(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Brimstack"));
    app.setOrganizationName(QStringLiteral("Brimstack"));
    app.setApplicationVersion(QStringLiteral(BRIMSTACK_VERSION));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!foundPalette())
        foundPalette() = QGuiApplication::palette();
    app.setPalette(darkPalette());
    Symbols::loadFonts();
    app.setFont(Symbols::textFont(13));
}

QPalette BrimstackApp::desktopPalette()
{
    return foundPalette().value_or(QGuiApplication::palette());
}

BrimstackApp::BrimstackApp(QObject* parent)
    : QObject(parent)
    , m_removal(m_pools, m_defaults, m_exclusions, HistoryFile::defaultPath())
    , m_context{m_pools,      m_state,          m_monitor,       m_removal, m_preferences,
                m_exclusions, m_storageHistory, m_screenCleaner, m_models}
{
}

BrimstackApp::~BrimstackApp()
{
    delete m_window;
}

void BrimstackApp::launch(Background background)
{
    qApp->installEventFilter(new QuitGuard(m_removal, {}, this));
    qApp->installEventFilter(new ContextMenuKey(this));
    qApp->installEventFilter(new DialogFocus(this));
    // Whether the desktop has a tray is asked over the session bus, which waits on
    // it: the window comes first. Until the answer, closing it does not quit.
    qApp->setQuitOnLastWindowClosed(false);
    openMainWindow();
    // The tray, its icon and the history's file wait until the window is on screen.
    FirstFrame::then(m_window, this, [this, background] {
        if (TrayIcon::isAvailable())
            showTray();
        else
            quitWithTheWindow();
        if (background == Background::storageHistory)
            m_storageHistory.start();
    });
}

// With no tray nothing could bring a closed window back.
void BrimstackApp::quitWithTheWindow()
{
    qApp->setQuitOnLastWindowClosed(true);
    // A window closed a moment ago may still wait for its deletion.
    if (!m_window || !m_window->isVisible())
        QCoreApplication::quit();
}

void BrimstackApp::showTray()
{
    m_tray = new TrayIcon(m_monitor, desktopPalette().color(QPalette::WindowText), this);
    connect(m_tray, &TrayIcon::openRequested, this, &BrimstackApp::openMainWindow);
    connect(m_tray, &TrayIcon::quitRequested, qApp, &QCoreApplication::quit);
    m_tray->show();
}

void BrimstackApp::openMainWindow()
{
    if (!m_window) {
        m_window = new MainWindow(m_context);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_window, &MainWindow::quitRequested, qApp, &QCoreApplication::quit);
        m_window->fitToScreen();
    }
    // A minimized window would otherwise stay in the taskbar, and a second
    // launch would seem to do nothing.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

#include "moc_BrimstackApp.cpp"
