/*
 * Lays out the notice as a rounded translucent panel: an orange lock symbol with its title, the
 * platform's wording for limited access, and a button.
 */
#include "app/SidebarNotice.h"

#include "platform/desktop/FullDiskAccess.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QVBoxLayout>

SidebarNotice::SidebarNotice(QWidget* parent)
    : Panel(Theme::white(0.06), 12, parent)
    , m_open(new GlassButton(QStringLiteral("Open Settings")))
{
    QVBoxLayout* layout = Boxes::column(this, 6, {10, 10, 10, 10});
    layout->addWidget(new SymbolLabel(QStringLiteral("lock.shield"), Theme::orange(), QStringLiteral("Limited access"),
                                      12, QFont::DemiBold, Theme::orange()));
    layout->addWidget(
        TextLabel::wrapped(PlatformWords::limitedAccessNotice(),
                           Symbols::textFont(11), Theme::softText()));
    layout->addWidget(m_open, 0, Qt::AlignLeft);
    // The button only opens the system settings. The sidebar hides the notice once the preferences
    // report access.
    connect(m_open, &GlassButton::clicked, this, [] { FullDiskAccess::openSettings(); });
}

#include "moc_SidebarNotice.cpp"
