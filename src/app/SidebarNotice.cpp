#include "app/SidebarNotice.h"

#include "app/ShellParts.h"
#include "ui/GlassButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Permissions.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal cornerRadius = 12;
constexpr int padding = 10;
} // namespace

SidebarNotice::SidebarNotice(QWidget* parent)
    : QWidget(parent)
    , m_open(new GlassButton(QStringLiteral("Open Settings")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(6);
    layout->addWidget(ShellParts::label(QStringLiteral("lock.shield"), Theme::orange(),
                                        QStringLiteral("Limited access"), 12, QFont::DemiBold, Theme::orange()));
    layout->addWidget(ShellParts::paragraph(
        QStringLiteral("Give Brimstack Full Disk Access to scan Mail, Trash and backups."), 11, Theme::softText()));
    layout->addWidget(m_open, 0, Qt::AlignLeft);
    connect(m_open, &GlassButton::clicked, this, [] { Permissions::openFullDiskAccessSettings(); });
}

void SidebarNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), cornerRadius, cornerRadius);
    painter.fillPath(path, Theme::white(0.06));
}
