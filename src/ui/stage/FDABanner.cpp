/*
 * Lays the notice out in one row on an orange-tinted panel: the lock symbol, the notice text, a
 * stretch, and the grant button pushed to the right edge.
 */
#include "ui/stage/FDABanner.h"

#include "platform/desktop/FullDiskAccess.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>

FDABanner::FDABanner(QWidget* parent)
    : Panel(Theme::withOpacity(Theme::orange(), 0.12), 12, parent)
    , m_grant(new GlassButton(QStringLiteral("Grant Access")))
{
    auto* lock = new SymbolImage(QStringLiteral("lock.shield"), 13, Theme::orange());
    auto* notice = new TextLabel(PlatformWords::needsAccessNotice(),
                                 Symbols::textFont(12), Theme::softText());
    // The click only calls FullDiskAccess::openSettings. The banner does not change or hide itself
    // afterwards.
    connect(m_grant, &GlassButton::clicked, this, [] { FullDiskAccess::openSettings(); });

    QHBoxLayout* row = Boxes::row(this, 10, {10, 10, 10, 10});
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addWidget(notice, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_grant, 0, Qt::AlignVCenter);
}

#include "moc_FDABanner.cpp"
