/*
 * Puts the app's symbol in the desktop tray and, on a click, opens or closes a frameless popup
 * panel showing the live monitor, placed by TrayPlacement against the icon or the pointer. The
 * panel is built on the first toggle and deleted when it closes, and m_panel is a QPointer, so it
 * reads null afterwards and the next toggle builds a fresh panel. A context menu offers the same
 * two commands, and both the menu and the panel forward them as this object's openRequested and
 * quitRequested signals.
 */
#include "app/TrayIcon.h"

#include "app/TrayPlacement.h"
#include "monitor/MenuBarView.h"
#include "ui/containers/PopupSurface.h"
#include "ui/paint/Glyph.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// The panel's place for the icon and the pointer as they are at activation,
// on the screen that holds the icon (or the pointer).
QRect panelGeometry(const QRect& icon, const QSize& panel)
{
    // Read once, so the screen choice and the placement both use the same pointer position.
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(TrayPlacement::anchor(icon, cursor));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the area is just the panel's size at the origin, so popupRect clamps
    // the panel to (0, 0).
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), panel);
    return TrayPlacement::popupRect(icon, cursor, available, panel);
}

} // namespace

TrayIcon::TrayIcon(SystemMonitor& monitor, const QColor& symbolColor, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_tray(new QSystemTrayIcon(icon(symbolColor), this))
{
    m_tray->setToolTip(QStringLiteral("Brimstack"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only Trigger toggles the panel; every other activation reason is ignored here.
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel();
    });

    // Desktops whose trays only offer a menu still reach both commands.
    QMenu* menu = PopupSurface::menu(nullptr);
    menu->addAction(QStringLiteral("Open Brimstack"), this, &TrayIcon::openRequested);
    menu->addAction(QStringLiteral("Quit"), this, &TrayIcon::quitRequested);
    m_tray->setContextMenu(menu);
    // The menu is created without a parent, so it is scheduled for deletion when this object goes.
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
}

TrayIcon::~TrayIcon()
{
    // The panel is a top-level widget with no parent; if it already closed and deleted itself, the
    // QPointer is null and this delete does nothing.
    delete m_panel;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon TrayIcon::icon(const QColor& color)
{
    QIcon icon;
    // Several sizes let the QIcon pick the one closest to the tray's own size.
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Glyph::draw(painter, QRectF(0, 0, size, size), QStringLiteral("gauge.with.dots.needle.33percent"),
                    size / Glyph::opticalScale, color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void TrayIcon::show()
{
    m_tray->show();
}

void TrayIcon::togglePanel()
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->close();
        return;
    }
    if (!m_panel) {
        m_panel = new MenuBarView(&m_monitor);
        m_panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        PopupSurface::prepare(m_panel);
        // Closing deletes the panel, so m_panel falls back to null and the next toggle rebuilds it
        // with fresh connections.
        m_panel->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_panel, &MenuBarView::openRequested, this, [this] {
            m_panel->close();
            emit openRequested();
        });
        connect(m_panel, &MenuBarView::quitRequested, this, &TrayIcon::quitRequested);
    }
    // Sized to its contents first, so the placement gets the panel's real size.
    m_panel->adjustSize();
    m_panel->setGeometry(panelGeometry(m_tray->geometry(), m_panel->size()));
    m_panel->show();
}

#include "moc_TrayIcon.cpp"
