#include "app/TrayIcon.h"

#include "monitor/MenuBarView.h"
#include "ui/Glyph.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// Where the panel opens: under the tray icon when the desktop tells where it
// is, else under the pointer; always on the screen.
QPoint panelPosition(const QRect& iconArea, const QSize& panelSize)
{
    const QPoint anchor = iconArea.isValid() ? QPoint(iconArea.center().x(), iconArea.bottom()) : QCursor::pos();
    QPoint topLeft(anchor.x() - panelSize.width() / 2, anchor.y() + 4);
    if (const QScreen* screen = QGuiApplication::screenAt(anchor)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(qBound(area.left(), topLeft.x(), area.right() - panelSize.width()));
        if (topLeft.y() + panelSize.height() > area.bottom())
            topLeft.setY(anchor.y() - panelSize.height() - 4 - (iconArea.isValid() ? iconArea.height() : 0));
        topLeft.setY(qMax(area.top(), topLeft.y()));
    }
    return topLeft;
}

} // namespace

TrayIcon::TrayIcon(SystemMonitor& monitor, const QColor& symbolColor, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_tray(new QSystemTrayIcon(icon(symbolColor), this))
{
    m_tray->setToolTip(QStringLiteral("Brimstack"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel();
    });

    // Desktops whose trays only offer a menu still reach both commands.
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Open Brimstack"), this, &TrayIcon::openRequested);
    menu->addAction(QStringLiteral("Quit"), this, &TrayIcon::quitRequested);
    m_tray->setContextMenu(menu);
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
}

TrayIcon::~TrayIcon()
{
    delete m_panel;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon TrayIcon::icon(const QColor& color)
{
    QIcon icon;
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
        m_panel->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_panel, &MenuBarView::openRequested, this, [this] {
            m_panel->close();
            emit openRequested();
        });
        connect(m_panel, &MenuBarView::quitRequested, this, &TrayIcon::quitRequested);
    }
    m_panel->adjustSize();
    m_panel->move(panelPosition(m_tray->geometry(), m_panel->sizeHint()));
    m_panel->show();
}
